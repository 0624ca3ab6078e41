// Reading and writing level files, and the autosave beside each one.
#include <sys/stat.h>
#include <unistd.h>

#include "editor.h"
#include "files.h"

namespace editor {

// Moves level bytes between the disk and the editor, with an autosave in a second file named after
// the first. open_level reads both and offers the autosave only when its bytes differ from the
// opened document; recover_autosave then takes it over as an undoable edit. save and
// write_autosave share write_file, but only save marks the document saved and removes the
// autosave.
std::string autosave_path(const std::string& path) { return path + ".autosave"; }

Opened open_level(const std::string& path) {
    Opened opened;
    std::string bytes;
    const files::ReadResult read = files::read_file(path, MAX_LEVEL_FILE_BYTES, bytes);
    opened.existed = !read.missing;
    if (opened.existed && !read.ok) opened.unreadable = read.why;
    opened.editor = make_editor(opened.existed ? parse_document(bytes) : new_document());
    std::string autosaved;
    const files::ReadResult autosave = files::read_file(autosave_path(path), MAX_LEVEL_FILE_BYTES, autosaved);
    if (autosave.ok && autosaved != document_bytes(opened.editor.doc)) {
        opened.hasAutosave = true;
        opened.autosave = std::move(autosaved);
    } else if (!autosave.ok && !autosave.missing) {
        opened.autosaveRefused = autosave.why;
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

bool save(Editor& ed, const std::string& path, std::string& why) {
    if (!files::save_file(path, document_bytes(ed.doc), why)) return false;
    mark_saved(ed);
    remove_autosave(path);
    return true;
}

bool write_autosave(const Editor& ed, const std::string& path) {
    std::string why;
    return files::save_file(autosave_path(path), document_bytes(ed.doc), why);
}

// Only a file the editor could have written: a folder or a named pipe of the
// autosave's name is not the editor's.
void remove_autosave(const std::string& path) {
    const std::string autosave = autosave_path(path);
    struct stat st;
    if (lstat(autosave.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) unlink(autosave.c_str());
}

}  // namespace editor
