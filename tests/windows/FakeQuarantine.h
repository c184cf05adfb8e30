#pragma once

// A quarantine held in memory, for the quarantine window: it records every call in order, and a
// restore or a delete changes the items' states as the real one would, so that the window's next
// read shows them.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "quarantine/QuarantineService.h"
#include "windows/QuarantineAsker.h"

namespace zorvel::windows {

using quarantine::AllowedFile;
using quarantine::Destination;
using quarantine::Item;
using quarantine::ItemKind;
using quarantine::ItemRef;
using quarantine::ItemState;
using quarantine::Listing;
using quarantine::Outcome;
using quarantine::RunBytes;

class FakeQuarantine : public quarantine::QuarantineService {
public:
    Listing listing;
    std::map<ItemRef, Destination::Check> checks;  // an item not named here is Ready
    std::map<std::string, RunBytes> bytes;         // a run not named here has all its bytes
    std::vector<AllowedFile> allowed;
    bool forgetWorks = true;
    std::string listFailure;     // List throws this when set
    std::string restoreFailure;  // Restore throws this when set
    std::string bytesFailure;    // CheckBytes of `bytesFailureRun` throws this when set
    std::string bytesFailureRun;

    int listCalls = 0;
    std::vector<std::string> bytesChecked;  // the runs looked at, in order
    std::vector<std::vector<ItemRef>> checked;
    struct RestoreCall {
        std::vector<ItemRef> items;
        std::string folder;
        bool allow;
        bool operator==(const RestoreCall&) const = default;
    };
    std::vector<RestoreCall> restores;
    std::vector<std::vector<ItemRef>> deletes;
    int forgets = 0;

    Listing List() override {
        ++listCalls;
        if (!listFailure.empty()) throw Exception(listFailure);
        return listing;
    }

    RunBytes CheckBytes(const std::string& run) override {
        bytesChecked.push_back(run);
        if (!bytesFailure.empty() && run == bytesFailureRun) throw Exception(bytesFailure);
        const auto found = bytes.find(run);
        return found == bytes.end() ? RunBytes{} : found->second;
    }

    std::vector<Destination> Check(const std::vector<ItemRef>& items) override {
        checked.push_back(items);
        std::vector<Destination> destinations;
        for (const ItemRef& ref : items) {
            const auto found = checks.find(ref);
            const Destination::Check check = found == checks.end() ? Destination::Check::Ready : found->second;
            destinations.push_back({ref, check, TextOf(ref, check)});
        }
        return destinations;
    }

    static std::string TextOf(const ItemRef& ref, Destination::Check check) {
        switch (check) {
        case Destination::Check::Ready: return "";
        case Destination::Check::OtherVolume: return "На месте флешки " + ref.run + " сейчас другой диск";
        case Destination::Check::NoVolume: return "Вставьте флешку " + ref.run;
        case Destination::Check::Impossible: return "Не вернуть: " + std::to_string(ref.number);
        }
        return "";
    }

    std::vector<Outcome> Restore(const std::vector<ItemRef>& items, const std::string& folder, bool allow) override {
        restores.push_back({items, folder, allow});
        if (!restoreFailure.empty()) throw Exception(restoreFailure);
        return Change(items, ItemState::Restored, "Возвращён из карантина: ");
    }

    std::vector<Outcome> Delete(const std::vector<ItemRef>& items) override {
        deletes.push_back(items);
        return Change(items, ItemState::Deleted, "Удалён из карантина навсегда: ");
    }

    std::vector<AllowedFile> AllowedFiles() override { return allowed; }

    bool ForgetAllowedFiles() override {
        ++forgets;
        if (forgetWorks) allowed.clear();
        return forgetWorks;
    }

    Item* Find(const ItemRef& ref) {
        for (Item& item : listing.items)
            if (listing.RefOf(item) == ref) return &item;
        return nullptr;
    }

private:
    std::vector<Outcome> Change(const std::vector<ItemRef>& items, ItemState state, const std::string& words) {
        std::vector<Outcome> outcomes;
        for (const ItemRef& ref : items) {
            Item* item = Find(ref);
            if (!item) {
                outcomes.push_back({ref, false, "Нет в карантине"});
                continue;
            }
            item->state = state;
            const std::string where(listing.Text(item->where));
            if (state == ItemState::Restored) item->restoredTo = listing.Keep(where);
            outcomes.push_back({ref, true, words + where});
        }
        return outcomes;
    }
};

// The user at the boxes: answers every question alike, picks a set folder (or cancels), and
// keeps what each box said.
class FakeAsker : public QuarantineAsker {
public:
    bool answer = true;
    std::optional<std::string> folder;
    std::vector<std::string> questions;
    std::vector<std::string> told;
    std::vector<std::string> errors;
    int picks = 0;

    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void Tell(const std::string& text) override { told.push_back(text); }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    std::optional<std::string> PickFolder(const std::string&) override {
        ++picks;
        return folder;
    }
};

}  // namespace zorvel::windows
