#include "cure/ProgramList.h"

#include "drive/DrivePath.h"

namespace zorvel::cure {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

struct Span {
    size_t start = 0;
    size_t end = 0;
};

std::vector<Span> Spans(std::string_view list) {
    std::vector<Span> spans;
    size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && IsSeparator(list[at])) ++at;
        if (at == list.size()) break;
        const size_t start = at;
        if (list[at] == '"') {
            // An unclosed quote runs to the end, as the shell reads it.
            const size_t close = list.find('"', at + 1);
            at = close == std::string_view::npos ? list.size() : close + 1;
        }
        while (at < list.size() && !IsSeparator(list[at])) ++at;
        spans.push_back({start, at});
    }
    return spans;
}

bool SameProgram(std::string_view a, std::string_view b) { return drive::FoldName(a) == drive::FoldName(b); }

}  // namespace

std::vector<std::string_view> ListedPrograms(std::string_view list) {
    std::vector<std::string_view> programs;
    for (const Span& span : Spans(list)) programs.push_back(list.substr(span.start, span.end - span.start));
    return programs;
}

std::optional<std::string> WithoutProgram(std::string_view list, std::string_view program) {
    const std::vector<Span> spans = Spans(list);
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        if (!SameProgram(list.substr(span.start, span.end - span.start), program)) continue;
        // Its separators go with it: those after it up to the next program, or before it when it is last.
        const size_t from = i + 1 < spans.size() ? span.start : (i > 0 ? spans[i - 1].end : 0);
        const size_t to = i + 1 < spans.size() ? spans[i + 1].start : list.size();
        return std::string(list.substr(0, from)) + std::string(list.substr(to));
    }
    return std::nullopt;
}

std::string WithProgram(std::string_view list, std::string_view program) {
    for (const std::string_view listed : ListedPrograms(list)) {
        if (SameProgram(listed, program)) return std::string(list);
    }
    std::string with(list);
    while (!with.empty() && IsSeparator(with.back())) with.pop_back();
    if (!with.empty()) with += ' ';
    return with += program;
}

}  // namespace zorvel::cure
