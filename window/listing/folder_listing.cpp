#include "listing/folder_listing.h"

#include "listing/folder_entries.h"
#include "listing/natural_order.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace velmora {

namespace {

struct Named {
    std::u32string key;
    std::filesystem::path path;
    std::optional<FileIdentity> identity;
};

void sort_as_shown(std::vector<Named>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const Named& a, const Named& b) { return comes_before(a.key, b.key); });
}

bool lies_within(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

class Walk {
public:
    Walk(FolderListing& listing, WalkControl& control) : listing_(listing), control_(control) {}

    void root(const std::filesystem::path& folder)
    {
        root_ = resolved_folder(folder);
        this->folder(folder);
    }

private:
    bool stopped()
    {
        if (control_.stop.load(std::memory_order_relaxed)) listing_.stopped = true;
        return listing_.stopped;
    }

    // A file manager's drop does not follow a link out of the dropped
    // folder, and a link to a large share would hold the walk for long.
    bool inside_root(const std::filesystem::path& folder) const
    {
        const std::optional<std::filesystem::path> resolved = resolved_folder(folder);
        return root_ && resolved && lies_within(*resolved, *root_);
    }

    // Explorer and GNOME Files list a folder's subfolders before its files;
    // expanding every subfolder in place gives this order, so a book's
    // volumes stay together and in the order the user sees them.
    void folder(const std::filesystem::path& folder)
    {
        if (stopped()) return;
        const EntryTarget target = look_at(folder);
        if (target.kind != EntryKind::folder) {
            listing_.unreadable.push_back(folder);
            return;
        }
        if (!walked_.insert(target.identity).second) return;

        std::vector<FolderEntry> entries;
        if (!read_folder(folder, entries)) listing_.unreadable.push_back(folder);
        std::vector<Named> subfolders;
        std::vector<Named> files;
        for (FolderEntry& entry : entries) {
            if (stopped()) return;
            if (entry.hidden) continue;
            const std::filesystem::path name = entry.path.filename();
            if (!entry.link && entry.folder) {
                subfolders.push_back({name_code_points(name), std::move(entry.path), std::nullopt});
                continue;
            }
            if (!entry.link && !has_brl_extension(name)) continue;
            const EntryTarget reached = look_at(entry.path);
            switch (reached.kind) {
            case EntryKind::folder:
                if (entry.link && !inside_root(entry.path)) break;
                subfolders.push_back({name_code_points(name), std::move(entry.path), std::nullopt});
                break;
            case EntryKind::file:
                if (has_brl_extension(name)) files.push_back({name_code_points(name), std::move(entry.path), reached.identity});
                break;
            case EntryKind::unknown:
                // A link may lead to a folder: say that its files may be
                // missing. A file of its own is listed, and the batch says
                // what keeps it from being cleaned.
                if (entry.link) {
                    listing_.unreadable.push_back(std::move(entry.path));
                } else {
                    files.push_back({name_code_points(name), std::move(entry.path), std::nullopt});
                }
                break;
            case EntryKind::gone:   // a link that leads nowhere
            case EntryKind::other:  // a device, a pipe, a socket
                break;
            }
        }

        sort_as_shown(subfolders);
        sort_as_shown(files);
        for (const Named& subfolder : subfolders) this->folder(subfolder.path);
        if (stopped()) return;
        for (Named& file : files) {
            if (file.identity && !listed_.insert(*file.identity).second) continue;
            listing_.files.push_back(std::move(file.path));
            control_.found.fetch_add(1, std::memory_order_relaxed);
        }
    }

    FolderListing& listing_;
    WalkControl& control_;
    std::optional<std::filesystem::path> root_;
    std::set<FileIdentity> walked_;
    std::set<FileIdentity> listed_;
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

FolderListing list_brl_files(const std::filesystem::path& folder, WalkControl& control)
{
    FolderListing listing;
    Walk(listing, control).root(folder);
    return listing;
}

FolderListing list_brl_files(const std::filesystem::path& folder)
{
    WalkControl control;
    return list_brl_files(folder, control);
}

}  // namespace velmora
