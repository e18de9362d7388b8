#include "shell/transitionmenus.h"

#include "shell/menus.h"
#include "store/card.h"

namespace shell {

namespace {

const TransitionItem kItems[] = {
    {"MNURIGHTPUSH", u"右へ押す"},   {"MNULEFTPUSH", u"左へ押す"},     {"MNUUPPUSH", u"上へ押す"},
    {"MNUDOWNPUSH", u"下へ押す"},    {"MNURIGHTWIPE", u"右へワイプ"},  {"MNULEFTWIPE", u"左へワイプ"},
    {"MNUUPWIPE", u"上へワイプ"},    {"MNUDOWNWIPE", u"下へワイプ"},   {"MNUCENTERWIPE", u"外から中へ"},
    {"MNUOUTERWIPE", u"中から外へ"}, {"MNUROLLUP", u"カードをぬく"},  {"MNUROLLDOWN", u"カードを入れる"},
    {"MNUBLINDS", u"ブラインド"},    {"MNUMOZAIKU", u"モザイク"},      {"MNUBUNKATU", u"画面分割"},
};

}  // namespace

std::span<const TransitionItem> TransitionItems() { return kItems; }

void ChooseTransition(const char* menu, const QString& code) {
    UncheckTransitionMenus();
    SetMenuChecked(menu, true);
    store::card.CurrentTransition = code;
}

void UncheckTransitionMenus() {
    for (const TransitionItem& item : kItems) SetMenuChecked(item.menu, false);
    SetMenuChecked("MNUNON", false);
}

void CheckTransitionMenu(const QString& transition) {
    if (transition.isEmpty()) {
        SetMenuChecked("MNUNON", true);
        return;
    }
    for (const TransitionItem& item : kItems) {
        if (transition == QString::fromUtf16(item.caption)) {
            SetMenuChecked(item.menu, true);
            return;
        }
    }
}

}  // namespace shell
