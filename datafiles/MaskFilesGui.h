#pragma once

// What the windows do with mask files beyond the files themselves. The exchange of the mask
// files with the chart frames (TAniMaskFile and TIsoMaskFile GetFromFrame, ApplyToFrame and
// CheckIfApplicableToFrame, declared with the classes) is built here too, in the window library:
// the frames are windows, the file formats stay in the core.

#include "datafiles/MaskFiles.h"

class QAbstractButton;
class QLineEdit;

// A window adopting a command file: with a "MaskFile" in "%Default" the edit is emptied and,
// when that file loads as a mask of the current detector, shows its name; a failure is shown
// in a message. Without one the window's no-mask button is clicked.
void AdoptMaskFileFromHeader(const TBlockFile& ACommandFile, QLineEdit* AMaskFileNameEdit,
                             QAbstractButton* ANoMaskFileButton);
