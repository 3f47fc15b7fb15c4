#include "listing/folder_listing.h"

#include "listing/folder_entries.h"
#include "listing/natural_order.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

namespace velmora {

namespace {

struct Named {
    std::u32string key;
    std::filesystem::path path;
};

void sort_as_shown(std::vector<Named>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const Named& a, const Named& b) { return comes_before(a.key, b.key); });
}

class Walk {
public:
    explicit Walk(FolderListing& listing) : listing_(listing) {}

    // Explorer and GNOME Files list a folder's subfolders before its files;
    // expanding every subfolder in place gives this order, so a book's
    // volumes stay together and in the order the user sees them.
    void folder(const std::filesystem::path& folder)
    {
        const std::optional<FolderIdentity> identity = folder_identity(folder);
        if (!identity) {
            listing_.unreadable.push_back(folder);
            return;
        }
        if (!walked_.insert(*identity).second) return;

        std::vector<Named> subfolders;
        std::vector<Named> files;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::filesystem::directory_entry& entry = *it;
            if (is_hidden(entry)) continue;
            std::error_code ignored;  // an entry that cannot be looked at is neither
            if (entry.is_directory(ignored)) {
                subfolders.push_back({name_code_points(entry.path().filename()), entry.path()});
            } else if (has_brl_extension(entry.path().filename()) && entry.is_regular_file(ignored)) {
                files.push_back({name_code_points(entry.path().filename()), entry.path()});
            }
        }
        if (error) listing_.unreadable.push_back(folder);

        sort_as_shown(subfolders);
        sort_as_shown(files);
        for (const Named& subfolder : subfolders) this->folder(subfolder.path);
        for (Named& file : files) listing_.files.push_back(std::move(file.path));
    }

private:
    FolderListing& listing_;
    std::set<FolderIdentity> walked_;
};

}  // namespace

bool has_brl_extension(const std::filesystem::path& name)
{
    const auto& text = name.native();
    if (text.size() < 4) return false;
    const auto at = [&](std::size_t k) { return text[text.size() - 4 + k]; };
    return at(0) == '.' && (at(1) == 'b' || at(1) == 'B') && (at(2) == 'r' || at(2) == 'R') &&
           (at(3) == 'l' || at(3) == 'L');
}

FolderListing list_brl_files(const std::filesystem::path& folder)
{
    FolderListing listing;
    Walk(listing).folder(folder);
    return listing;
}

}  // namespace velmora
