#pragma once

// The whole UI toolkit.

#include "platform/ui/camera_finder.h"     // IWYU pragma: export
#include "platform/ui/canvas.h"            // IWYU pragma: export
#include "platform/ui/dropdown.h"          // IWYU pragma: export
#include "platform/ui/event_system.h"      // IWYU pragma: export
#include "platform/ui/graphic.h"           // IWYU pragma: export
#include "platform/ui/image.h"             // IWYU pragma: export
#include "platform/ui/input_field.h"       // IWYU pragma: export
#include "platform/ui/layout_element.h"    // IWYU pragma: export
#include "platform/ui/layout_group.h"      // IWYU pragma: export
#include "platform/ui/layout_rebuilder.h"  // IWYU pragma: export
#include "platform/ui/messages.h"          // IWYU pragma: export
#include "platform/ui/pointer_events.h"    // IWYU pragma: export
#include "platform/ui/rect_transform.h"    // IWYU pragma: export
#include "platform/ui/scroll_rect.h"       // IWYU pragma: export
#include "platform/ui/selectable.h"        // IWYU pragma: export
#include "platform/ui/slider.h"            // IWYU pragma: export
#include "platform/ui/tab.h"               // IWYU pragma: export
#include "platform/ui/text.h"              // IWYU pragma: export
#include "platform/ui/toggle.h"            // IWYU pragma: export
#include "platform/ui/ui_event.h"          // IWYU pragma: export
#include "platform/ui/ui_helpers.h"        // IWYU pragma: export
#include "platform/ui/ui_particle.h"       // IWYU pragma: export
#include "platform/ui/ui_system.h"         // IWYU pragma: export
#include "platform/ui/ui_types.h"          // IWYU pragma: export
