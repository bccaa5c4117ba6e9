#pragma once
// A sample dialog holding every standard and common control (the controls gallery), shared by
// the headless gallery test and the GTK display tests, which show it as a real window.

#include "platform/afx/Dialog.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Resources.h"

#include <vector>

namespace uitest::gallery {

constexpr UINT kGallery = 900;

enum : int {
    kPush = 2001,
    kDefault,
    kCheck,
    kThreeState,
    kRadio1,
    kRadio2,
    kOwnerDraw,
    kDisabled,
    kEdit = 2101,
    kPassword,
    kReadOnly,
    kMultiLine,
    kList = 2201,
    kDropDown,
    kDropList,
    kSimple,
    kProgress = 2301,
    kSlider,
    kSpinBuddy,
    kSpin,
    kHScroll,
    kVScroll,
    kDate = 2401,
    kTime,
    kAddress,
    kListView = 2501,
    kMonth,
    kTab,
    kTree,
    kRich,
};

// The dialog template (resource id kGallery).
platform::ui::DialogTemplate GalleryTemplate();

class GalleryDialog : public CDialog {
public:
    explicit GalleryDialog(CWnd* parent) : CDialog(kGallery, parent) {}
    ~GalleryDialog() override { m_images.DeleteImageList(); }

    BOOL OnInitDialog() override;

protected:
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) override;

private:
    CImageList m_images;
    std::vector<HICON> m_icons;
};

}  // namespace uitest::gallery
