#pragma once

// What must hold for any bytes at all in window.ini; run by the fuzzer and by the unit tests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp1251.h"
#include "settings/IniFile.h"
#include "settings/WindowIni.h"

namespace zorvel::settings::roundtrip {

class MemoryFile : public WindowIniStorage {
public:
    std::optional<std::string> bytes;  // nullopt: no file
    int replaced = 0;

    std::string Path() const override { return "C:\\window.ini"; }
    FileRead ReadAll(std::string& out) override {
        if (!bytes) return FileRead::frMissing;
        out = *bytes;
        return FileRead::frContents;
    }
    bool ReplaceAll(std::string_view written) override {
        bytes = std::string(written);
        ++replaced;
        return true;
    }
};

// Writing back every value read leaves every value as it was, and leaves the bytes exactly as
// they were unless a value had to be cut on reading.
inline std::string CheckRewriteKeepsFile(std::string_view bytes) {
    TIniFile ini{std::string(bytes)};
    struct Seen {
        std::string section, name, value;
    };
    std::vector<Seen> seen;
    bool cut = false;
    std::vector<std::string> names;
    for (const char* section : {"tools", "files"}) {
        ini.ReadSection(section, names);
        for (const std::string& name : names) {
            std::string value = ini.ReadString(section, name, "");
            if (Utf8ToCp1251(value).size() >= TIniFile::kValueLimit) cut = true;
            seen.push_back({section, name, std::move(value)});
        }
    }
    for (const char* section : {"tools", "files"}) {
        TextLines inOrder;
        ini.ReadSectionInOrder(section, inOrder);
        std::vector<std::string> oneByOne;
        for (const Seen& s : seen) {
            if (s.section == section) oneByOne.push_back(s.value);
        }
        if (inOrder != TextLines(oneByOne)) return "reading a section in order differs from reading it key by key";
    }
    for (const Seen& s : seen) ini.WriteString(s.section, s.name, s.value);
    const std::string after = ini.Bytes();
    if (!cut && (ini.Modified() || after != bytes)) return "rewriting the values read changed the file";
    const TIniFile again{after};
    for (const Seen& s : seen) {
        if (again.ReadString(s.section, s.name, "<missing>") != s.value) {
            return "key " + s.section + "/" + s.name + " changed its value on a rewrite";
        }
    }
    return "";
}

// WriteNumbered gives exactly the bytes of WriteString key by key, also when single keys of the
// section are asked for afterwards.
inline std::string CheckNumberedWriteIsSingleWrites(std::string_view bytes, const std::vector<std::string>& values) {
    TIniFile numbered{std::string(bytes)};
    TIniFile single{std::string(bytes)};
    numbered.WriteNumbered("files", "file", values);
    for (size_t i = 0; i < values.size(); ++i) single.WriteString("files", "file" + std::to_string(i + 1), values[i]);
    if (numbered.Modified() != single.Modified()) return "a numbered write and single writes disagree on a change";
    if (numbered.Bytes() != single.Bytes()) return "a numbered write gave other bytes than single writes";
    const std::string last = "file" + std::to_string(values.size() + 1);
    if (numbered.ReadString("files", "FILE1", "<missing>") != single.ReadString("files", "FILE1", "<missing>")) {
        return "a numbered write read back key by key differs";
    }
    numbered.WriteString("files", last, "next");
    single.WriteString("files", last, "next");
    if (numbered.Bytes() != single.Bytes()) return "a write after a numbered write gave other bytes than single writes";
    return "";
}

// The load, then the save over the same file: the saved keys read back as loaded; a second
// save finds nothing to do; saved into a new file, the settings load back exactly.
inline std::string CheckSaveLoad(std::string_view bytes) {
    MemoryFile file;
    file.bytes = std::string(bytes);
    const StoredSettings loaded = LoadWindowIni(file);

    // The load reads the file as TIniFile reads it key by key.
    const TIniFile whole{std::string(bytes)};
    StoredSettings expected;
    expected.automaticMode = whole.ReadBool("tools", "check", true);
    std::vector<std::string> names;
    whole.ReadSection("files", names);
    for (const std::string& name : names) expected.filesList.push_back(whole.ReadString("files", name, ""));
    if (loaded.automaticMode != expected.automaticMode || loaded.filesList != expected.filesList) {
        return "the load differs from reading the file key by key";
    }

    SaveWindowIni(file, loaded);
    const TIniFile saved{*file.bytes};
    if (saved.ReadBool("tools", "check", !loaded.automaticMode) != loaded.automaticMode) {
        return "check did not survive the save";
    }
    for (size_t i = 0; i < loaded.filesList.size(); ++i) {
        if (saved.ReadString("files", "file" + std::to_string(i + 1), "<missing>") != loaded.filesList[i]) {
            return "file" + std::to_string(i + 1) + " did not survive the save";
        }
    }
    const int writes = file.replaced;
    SaveWindowIni(file, loaded);
    if (file.replaced != writes) return "a second save of the same settings wrote the file again";

    for (std::vector<std::string> values : {loaded.filesList.Strings(), std::vector<std::string>{}}) {
        // As loaded, one shorter (every later key moves up) and one longer.
        if (const std::string problem = CheckNumberedWriteIsSingleWrites(bytes, values); !problem.empty()) return problem;
        if (!values.empty()) {
            values.erase(values.begin());
            if (const std::string problem = CheckNumberedWriteIsSingleWrites(bytes, values); !problem.empty()) return problem;
        }
        values.push_back("x\r");
        if (const std::string problem = CheckNumberedWriteIsSingleWrites(bytes, values); !problem.empty()) return problem;
    }

    MemoryFile fresh;
    SaveWindowIni(fresh, loaded);
    const StoredSettings reloaded = LoadWindowIni(fresh);
    if (reloaded.automaticMode != loaded.automaticMode || reloaded.filesList != loaded.filesList) {
        return "settings saved into a new file loaded back different";
    }
    return "";
}

// Any text written as a value reads back as its Windows-1251 form, LF as a blank, cut to the
// limit, and the file's other keys keep their values.
inline std::string CheckWrittenValueReadsBack(std::string_view bytes, std::string_view value) {
    TIniFile ini{std::string(bytes)};
    const bool check = ini.ReadBool("tools", "check", true);
    ini.WriteString("files", "file1", value);
    std::string expected = Cp1251ToUtf8(Utf8ToCp1251(value).substr(0, TIniFile::kValueLimit));
    for (char& c : expected) c = c == '\n' ? ' ' : c;
    const TIniFile again{ini.Bytes()};
    if (again.ReadString("files", "file1", "<missing>") != expected) return "a written value read back different";
    if (again.ReadBool("tools", "check", true) != check) return "writing a value changed check";
    return "";
}

}  // namespace zorvel::settings::roundtrip
