#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quarantine/QuarantineService.h"

namespace zorvel::app {

// The quarantine as the window sees it, telling the main window after each restore: what the user
// puts back on a watched stick is theirs, not the virus coming back. After a restore or a deletion
// it also names each run whose record the window changed (`runChanged`).
class RestoreNotice final : public quarantine::QuarantineService {
public:
    RestoreNotice(quarantine::QuarantineService& service, std::function<void()> afterRestore,
                  std::function<void(const std::string& run)> runChanged = {})
        : service_(service), afterRestore_(std::move(afterRestore)), runChanged_(std::move(runChanged)) {}

    quarantine::Listing List() override { return service_.List(); }
    quarantine::RunBytes CheckBytes(const std::string& run) override { return service_.CheckBytes(run); }
    std::vector<quarantine::Destination> Check(const std::vector<quarantine::ItemRef>& items) override {
        return service_.Check(items);
    }
    std::vector<quarantine::Outcome> Restore(const std::vector<quarantine::ItemRef>& items, const std::string& folder,
                                             bool allow) override {
        std::vector<quarantine::Outcome> outcomes = service_.Restore(items, folder, allow);
        TellRuns(items);
        afterRestore_();
        return outcomes;
    }
    std::vector<quarantine::Outcome> Delete(const std::vector<quarantine::ItemRef>& items) override {
        std::vector<quarantine::Outcome> outcomes = service_.Delete(items);
        TellRuns(items);
        return outcomes;
    }
    std::vector<quarantine::AllowedFile> AllowedFiles() override { return service_.AllowedFiles(); }
    bool ForgetAllowedFiles() override { return service_.ForgetAllowedFiles(); }

private:
    void TellRuns(const std::vector<quarantine::ItemRef>& items) {
        if (!runChanged_) return;
        for (const quarantine::ItemRef& item : items) runChanged_(item.run);
    }

    quarantine::QuarantineService& service_;
    std::function<void()> afterRestore_;
    std::function<void(const std::string& run)> runChanged_;
};

}  // namespace zorvel::app
