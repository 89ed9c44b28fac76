// Apart from the header reading: this one brings in the decoders.
#include "platform/image/PictureFacts.h"

namespace kv::image {

PictureFactsResult ReadPictureFacts(const std::string& path, const ImageLimits& limits) {
    return ReadPictureFacts(path, limits, &ImageFile::LoadBytes);
}

} // namespace kv::image
