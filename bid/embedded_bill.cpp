#include "bid/embedded_bill.h"

#include "platform/file_io.h"
#include "readers/load_document.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace varnet {

namespace {

// A file in the temporary folder, removed when it goes out of scope.
class TTempFile {
  public:
    explicit TTempFile(std::u16string_view name) {
        std::random_device random;
        const std::filesystem::path unique =
            "varnet-bid-" + std::to_string(random()) + "-" + std::to_string(random());
        FPath = std::filesystem::temp_directory_path() / unique;
        std::filesystem::create_directory(FPath);
        FFile = FPath / platform::ToPath(name).filename();
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    ~TTempFile() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    const std::filesystem::path& File() const { return FFile; }

  private:
    std::filesystem::path FPath;
    std::filesystem::path FFile;
};

} // namespace

std::unique_ptr<TGaebDoc> LoadEmbeddedBill(std::u16string_view name,
                                           std::span<const std::uint8_t> bytes) {
    const std::u16string fileName = name.empty() ? u"Leistungsverzeichnis" : std::u16string(name);
    TTempFile temp(fileName);
    platform::ReplaceFile(platform::FromPath(temp.File()),
                          std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return LoadDocument(platform::FromPath(temp.File()));
}

} // namespace varnet
