#include "pcsource/SourceSearch.h"

#include "pcsource/SourceTexts.h"

namespace zorvel::pcsource {
namespace {

bool SameFiles(const Source& a, const Source& b) {
    if (a.files.size() != b.files.size()) return false;
    for (size_t i = 0; i < a.files.size(); ++i) {
        if (a.files[i].path != b.files[i].path) return false;
    }
    return true;
}

}  // namespace

void SourceSearch::AfterRecovery() {
    if (searching_) return;
    searching_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{searching_};

    const std::vector<QuarantinedFile> quarantined = host_.QuarantinedFiles();
    if (quarantined.empty()) return;
    const auto isUsersFile = [this](const std::string& path) { return host_.IsUsersFile(path); };
    const std::vector<Source> sources = FindSources(host_.StartupEntries(), quarantined, files_, taken_, isUsersFile);

    // The virus on a PC usually starts itself from more than one place (a Run value and a copy in
    // the Startup folder): what one look finds is asked about in one box, and taken or left whole.
    std::vector<Source> fresh;
    for (const Source& source : sources) {
        if (asked_.insert(IdentityOf(source)).second) fresh.push_back(source);
    }
    if (fresh.empty()) return;
    for (const Source& source : fresh) host_.Log(FoundLine(source));
    if (!host_.AskYesNo(QuestionText(fresh))) {
        for (const Source& source : fresh) host_.Log(DeclinedLine(source.entry));
        return;
    }

    bool taking = false;
    bool somethingTaken = false;
    std::vector<std::string> needAdministrator;
    const auto log = [this](const std::string& line) { host_.Log(line); };
    for (const Source& source : fresh) {
        // The answer may come long after the question: the tie is checked again just before.
        const std::vector<Source> now = FindSources({source.entry}, quarantined, files_, taken_, isUsersFile);
        if (now.size() != 1 || !SameFiles(now.front(), source)) {
            host_.Log(ChangedLine(source.entry));
            continue;
        }
        if (!taking) {
            changes_.BeginTaking();
            taking = true;
        }
        switch (TakeAway(now.front(), changes_, log, taken_)) {
            case TakeResult::Taken:
                somethingTaken = true;
                break;
            case TakeResult::NeedsAdministrator:
                needAdministrator.push_back(EntryLabel(source.entry));
                break;
            case TakeResult::Failed:
                break;
        }
    }
    if (taking) changes_.EndTaking();
    if (somethingTaken || !needAdministrator.empty()) host_.Tell(AfterText(somethingTaken, needAdministrator));
}

}  // namespace zorvel::pcsource
