// The four sound effects: loaded whole into their buffers at start-up in every wave form the game
// plays, start-up failing when one cannot be loaded (silently for a missing file, with a line
// naming any other), and playing.
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "shell/app.h"
#include "test_support.h"
#include "wave_builder.h"

namespace hl = plat::headless;
using namespace wave_builder;

namespace {

class SoundEffectsTest : public HeadlessGame {
  protected:
    // The bytes held by a filled sound buffer, read back through a lock.
    static std::string bufferBytes(plat::Handle buffer, std::uint32_t bytes) {
        std::uint8_t* region = nullptr;
        std::uint32_t regionBytes = 0;
        // The lock covers bytes from offset 0. If that runs past the buffer's end, the lock fails
        // and the marker string returned can never equal sample bytes.
        if (!plat::lockSoundBuffer(buffer, 0, bytes, region, regionBytes)) {
            return "(cannot lock)";
        }
        std::string out(reinterpret_cast<const char*>(region), regionBytes);
        // Unlocked after copying, so the buffer can still be played afterwards.
        plat::unlockSoundBuffer(buffer, region, regionBytes);
        return out;
    }
};

TEST_F(SoundEffectsTest, EachSoundIsLoadedWholeIntoItsOwnBuffer) {
    writeGameWaves(workDir);
    ASSERT_TRUE(start());
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(soundBuffers[id], plat::kNoHandle);
        // gameSoundSamples gives the bytes the game's own wave holds for that id, to compare with
        // what the buffer received.
        const std::string expected = gameSoundSamples(id);
        EXPECT_EQ(bufferBytes(soundBuffers[id], static_cast<std::uint32_t>(expected.size())),
                  expected);
        std::uint8_t* region = nullptr;
        std::uint32_t regionBytes = 0;
        // Asking for one byte past the sound's length must fail, which shows the buffer was sized
        // to the sound and not padded.
        EXPECT_FALSE(plat::lockSoundBuffer(soundBuffers[id], 0,
                                           static_cast<std::uint32_t>(expected.size()) + 1, region,
                                           regionBytes))
            << "the buffer is exactly the sound's size";
    }
    EXPECT_EQ(plat::liveBlockCount(), 0) << "the wave files' memory is given back";
}

// Runs the game's start-up as the process would, to its end; the exit code, 1000 + code for an
// ended process, 2000 when the loop ran out of input.
int runStartUp() {
    try {
        return gameMain();
    } catch (const hl::ProcessExit& exit) {
        // The offsets keep the three endings apart. A start-up that returns 0 by itself is not
        // confused with a process exit with code 0 (1000) or with the loop running out of queued
        // input (2000).
        return 1000 + exit.code;
    } catch (const hl::RunEnded&) {
        return 2000;
    }
}

// A player's own sound in place of one of the game's: every form the game plays loads whole into
// its buffer and plays; every other file ends start-up, as a missing one does, but says first in
// one line which file it is and why.
TEST_F(SoundEffectsTest, APlayersOwnWaveFilePlaysOrIsNamedWithWhyBeforeStartUpEnds) {
    struct Case {
        const char* name;
        const char* file;
        std::string formatBody;
        Encoding encoding;
        std::string message;  // empty: the file plays
    };
    // A shorthand for the plain PCM format chunks in the table below.
    const auto pcm = [](std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
        return formatChunk(kTagPcm, channels, rate, bits);
    };
    const std::string fmtFloat = formatChunk(kTagFloat, 2, 44100, 32, true);
    // The first thirteen cases must load and play. Each later case is rejected with its own
    // reason. For example, "500 Hz" is below the 1000 to 384000 Hz range the message gives, and
    // "six channels" exceeds the two allowed.
    const std::vector<Case> cases = {
        {"8-bit mono 8,000 Hz", "clic.wav", pcm(1, 8000, 8), Encoding::Unsigned8, ""},
        {"16-bit stereo 96,000 Hz", "depl.wav", pcm(2, 96000, 16), Encoding::Signed16, ""},
        {"24-bit mono 48,000 Hz", "att.wav", pcm(1, 48000, 24), Encoding::Signed24, ""},
        {"24-bit stereo 384,000 Hz", "win.wav", pcm(2, 384000, 24), Encoding::Signed24, ""},
        {"32-bit stereo 44,100 Hz", "clic.wav", pcm(2, 44100, 32), Encoding::Signed32, ""},
        {"float stereo 44,100 Hz", "depl.wav", fmtFloat, Encoding::Float32, ""},
        {"float mono 1,000 Hz", "att.wav", formatChunk(kTagFloat, 1, 1000, 32), Encoding::Float32,
         ""},
        {"extensible 16-bit mono", "win.wav", extensibleFormat(1, 22050, 16, 16, kTagPcm),
         Encoding::Signed16, ""},
        {"extensible 24-bit stereo", "clic.wav", extensibleFormat(2, 48000, 24, 24, kTagPcm),
         Encoding::Signed24, ""},
        {"extensible 20 bits in 24", "clic.wav", extensibleFormat(2, 48000, 24, 20, kTagPcm),
         Encoding::Signed24, ""},
        {"extensible 32-bit", "depl.wav", extensibleFormat(2, 44100, 32, 32, kTagPcm),
         Encoding::Signed32, ""},
        {"extensible float", "att.wav", extensibleFormat(2, 44100, 32, 32, kTagFloat),
         Encoding::Float32, ""},
        {"extensible 8-bit", "win.wav", extensibleFormat(1, 11025, 8, 8, kTagPcm),
         Encoding::Unsigned8, ""},
        {"ADPCM", "att.wav", formatChunk(2, 1, 22050, 4, true, 256), Encoding::Unsigned8,
         "Impossible de charger le son waves\\att.wav : encodage non pris en charge (format 2)."},
        {"extensible A-law", "win.wav", extensibleFormat(1, 8000, 8, 8, 6), Encoding::Unsigned8,
         "Impossible de charger le son waves\\win.wav : sous-format non pris en charge."},
        {"12-bit", "clic.wav", formatChunk(kTagPcm, 1, 22050, 12, false, 2), Encoding::Signed16,
         "Impossible de charger le son waves\\clic.wav : 12 bits par \u00e9chantillon non pris "
         "en charge."},
        {"64-bit float", "depl.wav", formatChunk(kTagFloat, 1, 22050, 64, true), Encoding::Float32,
         "Impossible de charger le son waves\\depl.wav : 64 bits par \u00e9chantillon non pris "
         "en charge."},
        {"six channels", "win.wav", extensibleFormat(6, 48000, 24, 24, kTagPcm), Encoding::Signed24,
         "Impossible de charger le son waves\\win.wav : 6 canaux, deux au plus."},
        {"500 Hz", "depl.wav", pcm(1, 500, 16), Encoding::Signed16,
         "Impossible de charger le son waves\\depl.wav : fr\u00e9quence de 500 Hz hors de 1000 "
         "\u00e0 384000 Hz."},
        {"block alignment wrong", "att.wav", formatChunk(kTagPcm, 2, 22050, 16, false, 2),
         Encoding::Signed16,
         "Impossible de charger le son waves\\att.wav : en-t\u00eate endommag\u00e9."},
        {"extensible cut to 18 bytes", "clic.wav",
         extensibleFormat(2, 22050, 16, 16, kTagPcm).substr(0, 18), Encoding::Signed16,
         "Impossible de charger le son waves\\clic.wav : en-t\u00eate endommag\u00e9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reinstalls the headless platform, resets the objects and writes all the game's
        // waves afresh. Buffers and files from the previous case therefore do not carry over, and
        // only c.file differs from the game's own set.
        hl::install();
        hl::setDriver([] { return false; });
        resetPlatformObjects();
        writeGameWaves(workDir);
        // 160 samples: whole frames of one or two channels.
        const std::string sampleBytes = encode(c.encoding, tone(440.0, 0.01, 8000, 2, 0.5));
        // Overwrites just this one file with the player's form, wrapped around the tone's samples.
        writeFile(std::string("waves/") + c.file, wave(c.formatBody, sampleBytes));
        if (c.message.empty()) {
            ASSERT_TRUE(start());
            const std::array<std::string, 4> files = {"clic.wav", "depl.wav", "att.wav", "win.wav"};
            // The buffer index is the file's position in the list. For example, "att.wav" gives id
            // 2 and "win.wav" gives 3.
            const int id =
                static_cast<int>(std::find(files.begin(), files.end(), c.file) - files.begin());
            // The buffer must hold the sample bytes exactly as written, whatever the encoding,
            // with nothing converted.
            EXPECT_EQ(bufferBytes(soundBuffers[id], static_cast<std::uint32_t>(sampleBytes.size())),
                      sampleBytes);
            playSound(static_cast<SoundId>(id), false);
            // One play makes one log entry, and it must point at this sound's own buffer.
            ASSERT_EQ(hl::soundLog().size(), 1u);
            EXPECT_EQ(hl::soundLog()[0].bufferHandle, soundBuffers[id]);
            EXPECT_TRUE(hl::debugLines().empty());
        } else {
            // A rejected file ends start-up through gameMain returning 0, with the single line
            // naming the file and the reason.
            EXPECT_EQ(runStartUp(), 0);
            EXPECT_EQ(hl::frameNumber(), 0) << "no frame runs";
            EXPECT_EQ(hl::debugLines(), std::vector<std::string>{c.message});
        }
        // The wave file's memory must be given back whether the file was loaded or rejected.
        EXPECT_EQ(plat::liveBlockCount(), 0);
        releaseAll();
    }
}

TEST_F(SoundEffectsTest, AMissingWaveFileEndsStartUpSilentlyAndADamagedOneIsNamed) {
    struct Case {
        const char* file;
        std::string replacement;  // empty: the file is missing
        std::string message;      // empty: nothing is said
    };
    // The same reason covers a RIFF file whose form is not WAVE and a WAVE file with no fmt chunk.
    const std::string noForm = "pas de forme RIFF WAVE avec un bloc fmt.";
    const Case cases[] = {
        {"clic.wav", "", ""},
        {"depl.wav", "", ""},
        {"att.wav", "", ""},
        {"win.wav", "", ""},
        {"att.wav", std::string("RIFF\x04\0\0\0AVI ", 12),
         "Impossible de charger le son waves\\att.wav : " + noForm},
        {"win.wav", riff("WAVE", {chunk("fmt ", pcmFormat(1, 11025, 8))}),
         "Impossible de charger le son waves\\win.wav : pas d'\u00e9chantillons (bloc data absent "
         "ou vide)."},
        {"clic.wav", riff("WAVE", {chunk("data", samples(50, 0))}),
         "Impossible de charger le son waves\\clic.wav : " + noForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.replacement.empty() ? " missing" : " damaged"));
        hl::install();
        hl::setDriver([] { return false; });
        resetPlatformObjects();
        // Writes every game wave except c.file. A missing case leaves that file out, and a damaged
        // case writes its own bytes in its place.
        writeGameWaves(workDir, c.file);
        if (!c.replacement.empty()) {
            writeFile(std::string("waves/") + c.file, c.replacement);
        }
        EXPECT_EQ(runStartUp(), 0);
        EXPECT_EQ(hl::frameNumber(), 0) << "no frame runs";
        if (c.message.empty()) {
            EXPECT_TRUE(hl::debugLines().empty()) << "no message";
        } else {
            EXPECT_EQ(hl::debugLines(), std::vector<std::string>{c.message});
        }
        EXPECT_EQ(plat::liveBlockCount(), 0);
        releaseAll();
    }
}

TEST_F(SoundEffectsTest, AFailedBufferStepFailsTheLoadAndKeepsTheBuffersMadeSoFar) {
    struct Case {
        plat::Op op;
        int skip;
        int buffersKept;
    };
    // The sounds are made one after another, each created, locked and unlocked before the next. A
    // failure keeps the buffers already made, including one just created. For example,
    // UnlockSoundBuffer after 1 fails at the second sound, leaving 2 buffers, and LockSoundBuffer
    // after 3 fails at the fourth sound, leaving 4.
    const Case cases[] = {
        {plat::Op::CreateSoundBuffer, 0, 0},
        {plat::Op::CreateSoundBuffer, 2, 2},
        {plat::Op::LockSoundBuffer, 3, 4},
        {plat::Op::UnlockSoundBuffer, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.op) << " after " << c.skip);
        hl::install();
        resetPlatformObjects();
        writeGameWaves(workDir);
        // loadSounds is called on its own rather than through start, so the device it needs is
        // made here first.
        soundDevice = plat::createSoundDevice();
        hl::failOperation(c.op, 1, c.skip);
        EXPECT_FALSE(loadSounds());
        int kept = 0;
        for (plat::Handle buffer : soundBuffers) {
            kept += buffer != plat::kNoHandle ? 1 : 0;
        }
        EXPECT_EQ(kept, c.buffersKept);
        EXPECT_EQ(plat::liveBlockCount(), 0);
        // The kept buffers and the device stay live until releaseAll, which must then free every
        // one of them.
        releaseAll();
        EXPECT_EQ(plat::liveObjectCount(), 0);
    }
}

TEST_F(SoundEffectsTest, PlayingStartsTheSoundsBufferAndNothingOnceItIsGone) {
    writeGameWaves(workDir);
    ASSERT_TRUE(start());
    playSound(SOUND_ATTACK, false);
    playSound(SOUND_CLICK, false);
    playSound(SOUND_ATTACK, false);
    std::vector<int> played;
    // sounds() turns the log's buffer handles into sound ids, in the order they were played.
    for (const auto& [id, frame] : sounds()) {
        played.push_back(id);
    }
    EXPECT_EQ(played, (std::vector<int>{SOUND_ATTACK, SOUND_CLICK, SOUND_ATTACK}));
    ASSERT_EQ(hl::soundLog().size(), 3u);
    releaseAll();
    // The buffer has been released, so playing adds nothing to the log.
    playSound(SOUND_WIN, false);
    EXPECT_EQ(hl::soundLog().size(), 3u);
}

}  // namespace
