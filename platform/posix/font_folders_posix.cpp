#include "platform/font_folders.h"

namespace varnet::platform {

// The folders of Debian's fonts-liberation2 and fonts-dejavu-core, which the package depends on.
std::vector<std::filesystem::path> FontFolders() {
    return {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu"};
}

} // namespace varnet::platform
