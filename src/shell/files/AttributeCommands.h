#pragma once

#include "platform/fs/VolumeLabel.h"
#include "platform/fs/Volumes.h"

#include <functional>
#include <memory>
#include <vector>

namespace kv::app {
class Session;
}

namespace kv::shell {

class FM1;
struct CommandRoutes;

// The properties and label routes, the dialog behind the attribute question of the file
// operations, and the attribute boxes of the attributes page acting on the file they show.
// Without a service the label is changed through the desktop's disk service.
void WireAttributeCommands(FM1& window, app::Session& session, CommandRoutes& routes,
                           std::shared_ptr<fs::LabelService> labels = {});

// Properties: the open element closed, the first selected file's attributes in the dialog,
// OK writing them to every selected file.
void ShowProperties(FM1& window, app::Session& session);

// Label Disk on the drive of the browser, among `volumes`; `labels` gives the disk service
// when the dialog opens.
void ShowLabelDisk(FM1& window, app::Session& session, const std::vector<fs::Volume>& volumes,
                   const std::function<fs::LabelService&()>& labels);

// The attributes page's boxes written to the file the page shows, and the boxes ticked again
// from what the file then has.
void ApplyAttributeBoxes(FM1& window, app::Session& session);

} // namespace kv::shell
