// Input: the input object and its two devices, the mouse's buffer of records (filled by the back
// end, emptied by the game one record at a time) and the keyboard's snapshot.
#include <deque>
#include <utility>
#include <vector>

#include "platform/frame_gate.h"
#include "platform/mouse_hand.h"
#include "platform/objects.h"

namespace plat {

namespace {

struct MouseBuffer {
    std::deque<MouseRecord> records;
    // Until the game sets it, the mouse keeps nothing.
    std::size_t capacity = 0;
    // The player's own records are dropped as they come (the second hand has the mouse).
    bool playerSetAside = false;
};

MouseBuffer& mouseBuffer() {
    static MouseBuffer instance;
    return instance;
}

Handle createDevice(Handle input, bool mouse) {
    detail::InputObject* owner = detail::find<detail::InputObject>(input);
    if (owner == nullptr) {
        return kNoHandle;
    }
    const Handle device = detail::addObject(detail::DeviceObject{input, mouse, false});
    owner->devices.push_back(device);
    return device;
}

detail::DeviceObject* findDevice(Handle handle, bool mouse) {
    detail::DeviceObject* device = detail::find<detail::DeviceObject>(handle);
    return device != nullptr && device->mouse == mouse ? device : nullptr;
}

}  // namespace

namespace detail {

void resetMouseBuffer() {
    mouseBuffer() = MouseBuffer{};
}

std::vector<MouseRecord> waitingMouseRecords() {
    const std::deque<MouseRecord>& records = mouseBuffer().records;
    return std::vector<MouseRecord>(records.begin(), records.end());
}

bool playerRecordsAside() {
    return mouseBuffer().playerSetAside;
}

void returnMouseBuffer(const std::vector<MouseRecord>& records, bool playerAside) {
    MouseBuffer& buffer = mouseBuffer();
    buffer.records.assign(records.begin(), records.end());
    buffer.playerSetAside = playerAside;
}

}  // namespace detail

namespace {

bool addRecord(const MouseRecord& record) {
    MouseBuffer& buffer = mouseBuffer();
    if (buffer.records.size() >= buffer.capacity) {
        return false;
    }
    buffer.records.push_back(record);
    return true;
}

}  // namespace

bool pushMouseRecord(std::uint32_t offset, std::int32_t data) {
    if (mouseBuffer().playerSetAside) {
        return false;
    }
    return addRecord(MouseRecord{offset, data});
}

bool addMouseRecord(const MouseRecord& record) {
    if (!addRecord(record)) {
        return false;
    }
    backend().handRecordAdded(record.offset, record.data);
    return true;
}

// A button record's data has this bit set for a press.
constexpr std::int32_t kButtonPressed = 0x80;

bool releaseButtonFirst(std::uint32_t offset) {
    MouseBuffer& buffer = mouseBuffer();
    for (const MouseRecord& record : buffer.records) {
        if (record.offset == offset) {
            if ((record.data & kButtonPressed) == 0) {
                return true;
            }
            break;
        }
    }
    if (buffer.records.size() >= buffer.capacity) {
        return false;
    }
    buffer.records.push_front(MouseRecord{offset, 0});
    backend().handRecordAdded(offset, 0);
    return true;
}

void setPlayerRecordsAside(bool aside) {
    mouseBuffer().playerSetAside = aside;
}

bool peekEscapeKey() {
    const int forced = escapeOverride();
    return forced >= 0 ? forced == 1 : backend().peekEscape();
}

Handle createInput() {
    if (detail::injected(Op::CreateInput)) {
        return kNoHandle;
    }
    return detail::addObject(detail::InputObject{});
}

Handle createMouseDevice(Handle input) {
    return createDevice(input, true);
}

Handle createKeyboardDevice(Handle input) {
    return createDevice(input, false);
}

bool setDeviceCooperativeLevel(Handle device, Handle window) {
    return detail::find<detail::DeviceObject>(device) != nullptr &&
           detail::find<detail::WindowObject>(window) != nullptr;
}

bool setMouseBufferSize(Handle mouse, int records) {
    if (findDevice(mouse, true) == nullptr || records < 0) {
        return false;
    }
    MouseBuffer& buffer = mouseBuffer();
    buffer.capacity = static_cast<std::size_t>(records);
    while (buffer.records.size() > buffer.capacity) {
        buffer.records.pop_back();
    }
    return true;
}

bool acquireDevice(Handle device) {
    const bool failed = detail::injected(Op::AcquireDevice);
    detail::DeviceObject* object = detail::find<detail::DeviceObject>(device);
    if (object == nullptr) {
        return false;
    }
    // A device that cannot be acquired delivers nothing until it is acquired again.
    object->acquired = !failed;
    return !failed;
}

ReadResult readMouseRecord(Handle mouse, MouseRecord& record) {
    detail::DeviceObject* device = findDevice(mouse, true);
    if (device == nullptr) {
        return ReadResult::Failed;
    }
    if (detail::injected(Op::MouseInputLost)) {
        // The device was taken away: it must be acquired again before it reads.
        device->acquired = false;
        return ReadResult::InputLost;
    }
    if (!device->acquired) {
        return ReadResult::Failed;
    }
    MouseBuffer& buffer = mouseBuffer();
    if (buffer.records.empty()) {
        return ReadResult::Empty;
    }
    record = buffer.records.front();
    buffer.records.pop_front();
    if (DeliveryWatcher* watcher = detail::watcher()) {
        watcher->mouseRecordTaken(record);
    }
    return ReadResult::Record;
}

namespace {

bool takeKeyboard(Handle keyboard, std::uint8_t keys[256]) {
    if (detail::injected(Op::ReadKeyboard)) {
        return false;
    }
    const detail::DeviceObject* device = findDevice(keyboard, false);
    if (device == nullptr || !device->acquired || keys == nullptr) {
        return false;
    }
    for (int code = 0; code < 256; ++code) {
        keys[code] = 0;
    }
    // The key is read whatever the override, so that a tap made meanwhile is not kept for later.
    const bool keyDown = backend().escapeDown();
    const int forced = escapeOverride();
    if (forced >= 0 ? forced == 1 : keyDown) {
        keys[kScanCodeEscape] = kKeyDown;
    }
    return true;
}

}  // namespace

bool readKeyboard(Handle keyboard, std::uint8_t keys[256]) {
    const bool read = takeKeyboard(keyboard, keys);
    if (DeliveryWatcher* watcher = detail::watcher()) {
        watcher->keyboardRead(read && (keys[kScanCodeEscape] & kKeyDown) != 0);
    }
    return read;
}

}  // namespace plat
