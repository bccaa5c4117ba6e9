#include "src/shellhost/PageRegistry.h"

#include <map>
#include <string>

namespace shellhost {

namespace {

std::map<std::string, PageMaker, std::less<>>& Makers() {
    static std::map<std::string, PageMaker, std::less<>> makers;
    return makers;
}

}  // namespace

void RegisterPageClass(const char* className, PageMaker maker) {
    if (!className || !*className) return;
    if (maker)
        Makers()[className] = std::move(maker);
    else
        Makers().erase(std::string(className));
}

void UnregisterPageClass(const char* className) {
    if (className) Makers().erase(std::string(className));
}

bool IsPageClassRegistered(const char* className) {
    return className && Makers().count(className) > 0;
}

CPanelView* MakeRegisteredPage(const char* className) {
    if (!className) return nullptr;
    auto it = Makers().find(className);
    return it == Makers().end() ? nullptr : it->second();
}

}  // namespace shellhost
