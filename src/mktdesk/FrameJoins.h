#pragma once
// Parts of the main frame that come from the outside libraries, joined as the program makes
// them.

namespace mktdesk {

struct FrameParts;

// The floating drawing tool bar of the charts (made by sketchpad): three columns, floated
// top-aligned in the middle of the screen, centred over the main window and hidden until the
// charts' "画线工具" command shows it. A bar that cannot be made is left out.
void JoinDrawingTools(FrameParts& parts);

}  // namespace mktdesk
