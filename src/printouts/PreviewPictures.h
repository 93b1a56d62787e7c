#pragma once

#include <QIcon>

namespace printouts {

// The small pictures on the preview's buttons, drawn rather than loaded so they need no files.
enum class PreviewPicture { Print, PreviousPage, NextPage, ZoomIn, ZoomOut };

QIcon previewPicture(PreviewPicture picture);

} // namespace printouts
