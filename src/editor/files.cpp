// Reading and writing level files, and the autosave beside each one.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "editor.h"

namespace editor {

// Moves level bytes between the disk and the editor, with an autosave in a second file named after
// the first. open_level reads both and offers the autosave only when its bytes differ from the
// opened document; recover_autosave then takes it over as an undoable edit. save and
// write_autosave share write_file, but only save marks the document saved and removes the
// autosave.
std::string autosave_path(const std::string& path) { return path + ".autosave"; }

bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_file(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".writing";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the handle is closed even after a short write, and its result
    // also reports a failed flush. The rename runs only when both succeeded, so until then the old
    // file at path is untouched.
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

Opened open_level(const std::string& path) {
    Opened opened;
    std::string bytes;
    std::ifstream probe(path, std::ios::binary);
    opened.existed = static_cast<bool>(probe);
    probe.close();
    if (opened.existed && !read_file(path, bytes)) opened.unreadable = true;
    opened.editor = make_editor(opened.existed ? parse_document(bytes) : new_document());
    std::string autosaved;
    if (read_file(autosave_path(path), autosaved) && autosaved != document_bytes(opened.editor.doc)) {
        opened.hasAutosave = true;
        opened.autosave = std::move(autosaved);
    }
    // A new level is unsaved work from the start: quitting asks.
    if (!opened.existed) opened.editor.savedId = -1;
    return opened;
}

void recover_autosave(Opened& opened) {
    if (!opened.hasAutosave) return;
    replace_document(opened.editor, parse_document(opened.autosave));
    opened.hasAutosave = false;
}

bool save(Editor& ed, const std::string& path) {
    // A failed write returns before the next two steps, so savedId and the autosave stay as they
    // were.
    if (!write_file(path, document_bytes(ed.doc))) return false;
    mark_saved(ed);
    remove_autosave(path);
    return true;
}

bool write_autosave(const Editor& ed, const std::string& path) {
    return write_file(autosave_path(path), document_bytes(ed.doc));
}

void remove_autosave(const std::string& path) { std::remove(autosave_path(path).c_str()); }

}  // namespace editor
