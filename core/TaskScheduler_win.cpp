#include "core/TaskScheduler_win.h"

#include "core/Texts.h"
#include "core/Utf16.h"

namespace zorvel {

TaskScheduler::TaskScheduler() {
    uninitialize_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                reinterpret_cast<void**>(service_.Out())))) {
        return;
    }
    VARIANT none;
    VariantInit(&none);
    if (FAILED(service_->Connect(none, none, none, none))) return;
    const ComText root(L"\\");
    if (FAILED(service_->GetFolder(root.text, root_.Out()))) root_.pointer = nullptr;
}

TaskScheduler::~TaskScheduler() {
    if (root_.pointer) root_.pointer->Release();
    root_.pointer = nullptr;
    if (service_.pointer) service_.pointer->Release();
    service_.pointer = nullptr;
    if (uninitialize_) CoUninitialize();
}

std::string RegisterTaskFromXml(const std::string& path, const std::string& xml) {
    TaskScheduler scheduler;
    if (!scheduler.Root()) return Text(TextId::TaskSchedulerMissing);
    const ComText name(Widen(path));
    const ComText definition(Widen(xml));
    VARIANT none;
    VariantInit(&none);
    ComPointer<IRegisteredTask> registered;
    // The user's own logon, as the virus's task had it: a task that needs a password cannot come
    // back without one.
    const HRESULT result = scheduler.Root()->RegisterTask(name.text, definition.text, TASK_CREATE, none, none,
                                                          TASK_LOGON_INTERACTIVE_TOKEN, none, registered.Out());
    if (SUCCEEDED(result)) return {};
    if (result == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) || result == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS))
        return Text(TextId::TaskPathTaken);
    if (result == E_ACCESSDENIED) return Text(TextId::TaskAccessDenied);
    char code[16];
    wsprintfA(code, "%08lX", static_cast<unsigned long>(result));
    return Text(TextId::TaskRefused, {code});
}

}  // namespace zorvel
