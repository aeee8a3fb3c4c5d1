// The web page's files that the relay serves with --web: which file a request's target names,
// kept inside the folder, and its type.
#pragma once

#include <string>
#include <string_view>

namespace relay {

// The file of FOLDER (a canonical path) that TARGET (an HTTP request's target: a path, maybe
// with a query) names, "/" naming index.html; and its content type. False when the target is
// not a plain path (no "..", no "%", no "\"), or names no regular file inside the folder.
bool webFile(const std::string& folder, std::string_view target, std::string& path,
             std::string& contentType);

}  // namespace relay
