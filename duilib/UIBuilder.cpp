#include "duilib/UIBuilder.h"

#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace DuiLib {
namespace {

// Skins are small; a larger file is refused rather than read whole.
constexpr std::streamoff kMaxSkinBytes = 4 * 1024 * 1024;

void Trace(const char* what, LPCTSTR name) {
    CDuiString text;
    text.Format("DuiLib: %s: %s\n", what, name ? name : "");
    ::OutputDebugString(text.GetString());
}

std::string Gbk(const char* utf8) {
    return platform::Utf8ToGbk(utf8 ? utf8 : "");
}

CControlUI* MakeKitControl(std::string_view cls) {
    if (cls == "Control") return new CControlUI;
    if (cls == "Label" || cls == "Text") return new CLabelUI;
    if (cls == "Button") return new CButtonUI;
    if (cls == "Option") return new COptionUI;
    if (cls == "Container") return new CContainerUI;
    if (cls == "HorizontalLayout") return new CHorizontalLayoutUI;
    if (cls == "VerticalLayout") return new CVerticalLayoutUI;
    if (cls == "List") return new CListUI;
    if (cls == "ListHeaderItem") return new CListHeaderItemUI;
    if (cls == "ListTextElement" || cls == "ListLabelElement") return new CListTextElementUI;
    if (cls == "ListContainerElement") return new CListContainerElementUI;
    if (cls == "TreeView") return new CTreeViewUI;
    if (cls == "TreeNode") return new CTreeNodeUI;
    return nullptr;
}

void ApplyAttributes(CControlUI* control, const pugi::xml_node& node) {
    for (const pugi::xml_attribute& a : node.attributes())
        control->SetAttribute(a.name(), Gbk(a.value()).c_str());
}

bool LoadSkin(LPCTSTR xml, pugi::xml_document& doc) {
    const CDuiString path = CPaintManagerUI::SkinFilePath(xml);
    if (path.IsEmpty()) {
        Trace("skin path refused", xml);
        return false;
    }
    std::ifstream in(platform::ToNativePath(path.GetString()), std::ios::binary);
    if (!in) {
        Trace("skin file missing", path.GetString());
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxSkinBytes) {
        Trace("skin file too large", path.GetString());
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        Trace("skin file not parsed", path.GetString());
        return false;
    }
    return true;
}

}  // namespace

CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    pugi::xml_document doc;
    if (!xml || !LoadSkin(xml, doc)) return nullptr;
    m_strPath = CPaintManagerUI::SkinFilePath(xml);
    return Parse(doc.document_element(), callback, manager, parent);
}

CDialogBuilder& CDialogBuilder::Outermost() {
    CDialogBuilder* builder = this;
    while (builder->m_pOuter) builder = const_cast<CDialogBuilder*>(builder->m_pOuter);
    return *builder;
}

bool CDialogBuilder::IsOpen(const CDuiString& path) const {
    // The skin folder is matched without regard to case, so the names are compared the same way.
    for (const CDialogBuilder* builder = this; builder; builder = builder->m_pOuter)
        if (!builder->m_strPath.IsEmpty() && builder->m_strPath.CompareNoCase(path.GetString()) == 0)
            return true;
    return false;
}

CControlUI* CDialogBuilder::CreateFromText(const char* text, IDialogBuilderCallback* callback,
                                           CPaintManagerUI* manager, CControlUI* parent) {
    pugi::xml_document doc;
    if (!text || !doc.load_string(text)) {
        Trace("skin text not parsed", "");
        return nullptr;
    }
    return Parse(doc.document_element(), callback, manager, parent);
}

CControlUI* CDialogBuilder::Parse(const pugi::xml_node& root, IDialogBuilderCallback* callback,
                                  CPaintManagerUI* manager, CControlUI* parent) {
    if (!root) return nullptr;
    if (std::string_view(root.name()) != "Window")
        return ParseChildren(root.parent(), parent, callback, manager);
    if (manager) {
        const SIZE size = ParseSize(root.attribute("size").value());
        if (size.cx > 0 || size.cy > 0) manager->SetInitSize(size.cx, size.cy);
        for (const pugi::xml_node& node : root.children()) {
            const std::string_view tag = node.name();
            if (tag == "Font") {
                const std::string face = Gbk(node.attribute("name").value());
                const int size = node.attribute("size").as_int(12);
                const bool bold = ParseBool(node.attribute("bold").value());
                const bool underline = ParseBool(node.attribute("underline").value());
                const bool italic = ParseBool(node.attribute("italic").value());
                if (node.attribute("id"))
                    manager->AddFont(node.attribute("id").as_int(), face.c_str(), size, bold, underline,
                                     italic);
                if (ParseBool(node.attribute("default").value()))
                    manager->SetDefaultFont(face.c_str(), size, bold, underline, italic);
            } else if (tag == "Default") {
                manager->AddDefaultAttributeList(Gbk(node.attribute("name").value()).c_str(),
                                                 Gbk(node.attribute("value").value()).c_str());
            } else if (tag == "Constant") {
                manager->AddConstantAttributeList(Gbk(node.attribute("name").value()).c_str(),
                                                  Gbk(node.attribute("value").value()).c_str());
            }
        }
    }
    return ParseChildren(root, parent, callback, manager);
}

CControlUI* CDialogBuilder::ParseChildren(const pugi::xml_node& node, CControlUI* parent,
                                          IDialogBuilderCallback* callback, CPaintManagerUI* manager) {
    CControlUI* first = nullptr;
    auto* container = parent ? static_cast<IContainerUI*>(parent->GetInterface("IContainer")) : nullptr;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string cls = child.name();
        if (cls == "Font" || cls == "Default" || cls == "Constant" || cls == "Image") continue;
        if (cls == "Include") {
            // Content from another skin file of the skin folder.
            const std::string source = Gbk(child.attribute("source").value());
            if (m_nDepth >= kMaxIncludeDepth) {
                Trace("include nested too deep, skipped", source.c_str());
                continue;
            }
            if (IsOpen(CPaintManagerUI::SkinFilePath(source.c_str()))) {
                Trace("include of a file being built, skipped", source.c_str());
                continue;
            }
            // Without a parent only one root is kept: the content is built once.
            int count = std::clamp(child.attribute("count").as_int(1), 1, kMaxIncludeCount);
            if (!parent) count = 1;
            for (int i = 0; i < count && Outermost().m_nBuilt < kMaxBuiltControls; ++i) {
                CDialogBuilder inner;
                inner.m_pOuter = this;
                inner.m_nDepth = m_nDepth + 1;
                CControlUI* built = inner.Create(source.c_str(), nullptr, callback, manager, parent);
                if (!first) first = built;
            }
            if (!parent && first) break;  // the root: nothing after it has a home
            continue;
        }
        if (cls == "ListHeader" && parent && parent->GetInterface("List")) {
            CListHeaderUI* header = static_cast<CListUI*>(parent->GetInterface("List"))->GetHeader();
            ApplyAttributes(header, child);
            ParseChildren(child, header, callback, manager);
            continue;
        }
        if (Outermost().m_nBuilt >= kMaxBuiltControls) {
            Trace("too many controls, the rest skipped", cls.c_str());
            break;
        }
        CControlUI* control = callback ? callback->CreateControl(cls.c_str()) : nullptr;
        if (!control) control = MakeKitControl(cls);
        if (!control) {
            Trace("unknown control class skipped", cls.c_str());
            continue;
        }
        ++Outermost().m_nBuilt;
        if (manager)
            if (LPCTSTR defaults = manager->GetDefaultAttributeList(cls.c_str()))
                control->ApplyAttributeList(defaults);
        ApplyAttributes(control, child);
        ParseChildren(child, control, callback, manager);
        if (container) {
            if (!container->Add(control)) {
                delete control;
                continue;
            }
        } else if (parent) {
            // A parent that holds no controls: the control is not kept.
            delete control;
            continue;
        }
        if (!first) first = control;
        if (!parent) {
            // A root stands alone: a second root would have no home.
            break;
        }
    }
    return first;
}

}  // namespace DuiLib
