// Apart from the loader, so that reading picture facts from headers needs no decoder.
#include "platform/image/ImageFile.h"

namespace kv::image {

std::string ImageFile::ExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot + 1);
}

} // namespace kv::image
