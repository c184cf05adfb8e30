#include "quarantine/VirusBytes.h"

#include <algorithm>

namespace zorvel::quarantine {

std::vector<VirusCopy> VirusCopiesOf(const RunRecord& record, const RunFiles& files) {
    std::vector<VirusCopy> copies;
    for (const RecordedItem& item : record.items) {
        if (item.kind != ItemKind::File || !item.readable || !item.takenFromItsPlace || item.deleted ||
            !item.restoredTo.empty() || !MissingBytes(item, files).empty())
            continue;
        const auto payload = files.find(item.payload);
        if (payload == files.end()) continue;
        copies.push_back({item.payload, payload->second});
    }
    return copies;
}

void QuarantineVirusBytes::Refresh() {
    const std::optional<std::vector<std::string>> runs = runs_.Runs();
    if (!runs) return;
    std::set<std::string> now(runs->begin(), runs->end());
    bool changed = false;
    for (auto run = byRun_.begin(); run != byRun_.end();) {
        if (now.contains(run->first)) {
            ++run;
            continue;
        }
        run = byRun_.erase(run);
        changed = true;
    }
    size_t copies = 0;
    for (const auto& [run, kept] : byRun_) copies += kept.size();
    for (const std::string& run : now) {
        const bool known = byRun_.contains(run);
        if (known && !stale_.contains(run)) continue;
        if (!known && byRun_.size() >= kMaxRuns) continue;
        std::vector<Copy>& kept = byRun_[run];
        copies -= kept.size();
        // A copy read before keeps its hash: a payload's bytes never change while its run lasts.
        std::map<std::string, Copy> before;
        for (Copy& copy : kept) before.emplace(copy.payload, std::move(copy));
        kept.clear();
        for (VirusCopy& copy : runs_.CopiesIn(run)) {
            if (copies >= kMaxCopies) break;
            Copy next{run, std::move(copy.payload), copy.size, std::nullopt};
            if (const auto earlier = before.find(next.payload); earlier != before.end() && earlier->second.size == next.size)
                next.sha256 = std::move(earlier->second.sha256);
            kept.push_back(std::move(next));
            ++copies;
        }
        changed = true;
    }
    stale_.clear();
    if (changed) Reindex();
}

void QuarantineVirusBytes::RunChanged(const std::string& run) { stale_.insert(run); }

void QuarantineVirusBytes::Reindex() {
    bySize_.clear();
    for (auto& [run, kept] : byRun_) {
        for (Copy& copy : kept) bySize_[copy.size].push_back(&copy);
    }
}

bool QuarantineVirusBytes::HasSize(uint64_t size) { return bySize_.contains(size); }

bool QuarantineVirusBytes::Has(const drive::FileBytes& bytes) {
    const auto same = bySize_.find(bytes.size);
    if (same == bySize_.end()) return false;
    for (Copy* copy : same->second) {
        if (!copy->sha256) {
            const std::optional<drive::FileBytes> read = runs_.Read(copy->run, copy->payload);
            copy->sha256 = read && read->size == copy->size ? std::optional<std::string>(read->sha256) : std::nullopt;
        }
        if (*copy->sha256 == bytes.sha256) return true;
    }
    return false;
}

}  // namespace zorvel::quarantine
