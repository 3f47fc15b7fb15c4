/*
 * Plays the source side of an OLE drag in this process, moving the pointer but simulating no
 * button or key. drag_files_onto places the pointer, starts OLE and runs DoDragDrop, which does
 * not return until the drag has ended. Meanwhile FileData supplies the list of files, and
 * HoverThenDrop decides when hovering turns into a drop. The effects answered during hovering go
 * straight into the DropAnswer that is returned, beside the final result and effect.
 */
#include "file_drag_win32.h"

#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace velmora::robot {

namespace {

// The files as Explorer offers them: a DROPFILES header and the wide names,
// each ended by a NUL, the list by one more.
class FileData : public IDataObject {
public:
    explicit FileData(const std::vector<std::filesystem::path>& files)
    {
        // Files a and b become a, NUL, b, NUL, NUL: five wide characters. The NULs count in
        // names_.size(), so GetData copies them along with the names; no files at all leave a
        // single NUL.
        for (const std::filesystem::path& file : files) names_ += file.wstring() + L'\0';
        names_ += L'\0';
    }
    virtual ~FileData() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == IID_IUnknown || id == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count starts at 1 for whoever made the object, so it has to come from new and end
        // with Release. The copy in left is needed because no member may be read after the delete.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        const std::size_t name_bytes = names_.size() * sizeof(wchar_t);
        // A fresh block for each call, so the receiver can free its own without touching names_.
        // Zero filling leaves the header's drop point and its client-area flag at 0.
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + name_bytes);
        if (memory == nullptr) return E_OUTOFMEMORY;
        auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names_.data(), name_bytes);
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object named, the receiver frees the block itself, as ReleaseStgMedium
        // does.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) != 0 ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::wstring names_;
    ULONG references_ = 1;
};

// Hovers for a few of OLE's polls, keeping every answer the target gives, then drops.
class HoverThenDrop : public IDropSource {
public:
    explicit HoverThenDrop(std::vector<DWORD>& answers) : answers_(answers) {}
    virtual ~HoverThenDrop() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == IID_IUnknown || id == IID_IDropSource) {
            *object = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack of the one drag.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override
    {
        if (escape) return DRAGDROP_S_CANCEL;
        // polls_ is raised before it is compared, so the first five polls go on and the sixth
        // drops.
        return ++polls_ < 6 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        answers_.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

private:
    std::vector<DWORD>& answers_;
    int polls_ = 0;
};

}  // namespace

DropAnswer drag_files_onto(HWND window, const std::vector<std::filesystem::path>& files, DWORD offered)
{
    RECT area{};
    if (!GetWindowRect(window, &area)) throw std::runtime_error("the window to drop on has no place");
    // Both are screen coordinates: edges at 100 and 500 give 300. Placing the pointer before
    // OleInitialize means a throw here leaves nothing to undo.
    if (!SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2)) {
        throw std::runtime_error("cannot put the pointer on the window to drop on");
    }
    if (FAILED(OleInitialize(nullptr))) throw std::runtime_error("OleInitialize failed");
    DropAnswer answer{E_FAIL, DROPEFFECT_NONE, {}};
    auto* data = new FileData(files);
    // source holds a reference to answer.hovering, so answer has to outlive it.
    HoverThenDrop source(answer.hovering);
    answer.result = DoDragDrop(data, &source, offered, &answer.effect);
    // Gives up the reference that came with new, while OLE is still running.
    data->Release();
    OleUninitialize();
    return answer;
}

}  // namespace velmora::robot
