// An icon resource as a Qt image that keeps the icon's transparency: for icon statics in
// dialogs and for the icons that windows show in their captions.
#pragma once

#include <QImage>

#include "platform/resources/ResourceTypes.h"

namespace mox::platform {

// A null image when the decoded icon holds fewer pixels than its size says.
QImage IconImage(const DibImage& icon);

}  // namespace mox::platform
