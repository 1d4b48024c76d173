#include "classes/classes.h"

namespace nstext {

ClassDefinition gDesktopTextAreaExtension = {.version = kCurrentRecordVersion,
                                             .name = "DesktopTextArea"};
ClassDefinition gDesktopTextFieldExtension = {.version = kCurrentRecordVersion,
                                              .name = "DesktopTextField"};
ClassDefinition gDesktopLabelExtension = {.version = kCurrentRecordVersion, .name = "DesktopLabel"};
ClassDefinition gDesktopSearchFieldExtension = {.version = kCurrentRecordVersion,
                                                .name = "DesktopSearchField"};
ClassDefinition gTextAreaExtension = {.version = kCurrentRecordVersion, .name = "TextArea"};
ClassDefinition gTextFieldExtension = {.version = kCurrentRecordVersion, .name = "TextField"};
ClassDefinition gLabelExtension = {.version = kCurrentRecordVersion, .name = "Label"};
ClassDefinition gSearchFieldExtension = {.version = kCurrentRecordVersion, .name = "SearchField"};
ClassDefinition gStatictextExtension = {.version = kCurrentRecordVersion, .name = "Statictext"};

}  // namespace nstext
