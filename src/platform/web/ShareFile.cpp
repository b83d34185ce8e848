#include "platform/ShareFile.h"

#include <emscripten.h>

namespace velkaron {

namespace {

// The file's bytes from the page's file system, as a download the browser keeps where the player
// chooses; the name is the file's own.
EM_JS(void, velkaron_offer_file, (const char* path, const char* name), {
    try {
        const bytes = FS.readFile(UTF8ToString(path));
        const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
        const link = document.createElement('a');
        link.href = url;
        link.download = UTF8ToString(name);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    } catch (e) {
        console.warn('velkaron: the download could not be offered:', e);
    }
});

}  // namespace

void OfferFile(const std::filesystem::path& file) {
    velkaron_offer_file(file.string().c_str(), file.filename().string().c_str());
}

}  // namespace velkaron
