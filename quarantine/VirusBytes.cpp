#include "quarantine/VirusBytes.h"

#include <algorithm>

#include "core/Texts.h"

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

std::string KnownBytesLeftOutLine(size_t runs) {
    return Text(TextId::KnownBytesLeftOut, {std::to_string(runs)});
}

void QuarantineVirusBytes::Refresh() {
    const std::optional<std::vector<std::string>> runs = runs_.Runs();
    if (!runs) return;
    // Newest first: when the bounds are reached, what a crafted stick or a long history pushes out
    // is the oldest runs, never the latest worm's.
    std::set<std::string, std::greater<>> now(runs->begin(), runs->end());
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
    size_t keptRuns = 0;
    size_t leftOut = 0;
    std::set<std::string> cut;
    for (const std::string& run : now) {
        if (keptRuns >= kMaxRuns || copies >= kMaxCopies) {
            ++leftOut;
            if (byRun_.erase(run) > 0) changed = true;
            continue;
        }
        ++keptRuns;
        const bool known = byRun_.contains(run);
        std::vector<Copy>& kept = byRun_[run];
        if (!known || stale_.contains(run)) {
            // A copy read before keeps its hash: a payload's bytes never change while its run lasts.
            std::map<std::string, Copy> before;
            for (Copy& copy : kept) before.emplace(copy.payload, std::move(copy));
            kept.clear();
            for (VirusCopy& copy : runs_.CopiesIn(run)) {
                Copy next{run, std::move(copy.payload), copy.size, std::nullopt};
                if (const auto earlier = before.find(next.payload);
                    earlier != before.end() && earlier->second.size == next.size && earlier->second.sha256) {
                    next.sha256 = std::move(earlier->second.sha256);
                    next.checked = earlier->second.checked;
                } else if (copy.sha256) {
                    next.sha256 = std::move(copy.sha256);
                }
                kept.push_back(std::move(next));
            }
            changed = true;
        }
        if (copies + kept.size() > kMaxCopies) {
            // Read whole again once there is room.
            kept.resize(kMaxCopies - copies);
            cut.insert(run);
            changed = true;
        }
        copies += kept.size();
    }
    stale_ = std::move(cut);
    leftOutRuns_ = leftOut;
    if (changed) Reindex();
    if (leftOutRuns_ > toldLeftOut_ && leftOut_) leftOut_(leftOutRuns_);
    toldLeftOut_ = leftOutRuns_;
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
    const auto hashNow = [this](Copy& copy) {
        const std::optional<drive::FileBytes> read = runs_.Read(copy.run, copy.payload);
        copy.sha256 = read && read->size == copy.size ? std::optional<std::string>(read->sha256) : std::nullopt;
        copy.checked = true;
    };
    for (Copy* copy : same->second) {
        if (!copy->sha256) hashNow(*copy);
        if (*copy->sha256 != bytes.sha256) continue;
        // A kept hash says what the payload held when it was kept: its bytes are the evidence.
        if (!copy->checked) {
            hashNow(*copy);
            if (*copy->sha256 != bytes.sha256) continue;
        }
        return true;
    }
    return false;
}

std::vector<KnownCopy> QuarantineVirusBytes::Copies() const {
    std::vector<KnownCopy> copies;
    for (const auto& [run, kept] : byRun_) {
        for (const Copy& copy : kept) copies.push_back({run, copy.payload, copy.size});
    }
    return copies;
}

}  // namespace zorvel::quarantine
