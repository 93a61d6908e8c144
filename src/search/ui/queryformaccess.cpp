#include "search/ui/queryform.h"

#include "desktop/ui/accessiblenames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// What the form offers to the keyboard and to screen readers.

void QueryForm::nameAndOrderControls()
{
    NameFieldsByLabels(
        { { conditionLabels[0], conditionFields[0] }, { conditionLabels[1], conditionFields[1] },
            { conditionLabels[2], conditionFields[2] }, { trunkLabel, trunkField },
            { conditionLabels[3], dialPartField }, { minimumDurationLabel, minimumDurationPicker },
            { rangeLabels[0], rangePickers[0] }, { rangeLabels[1], rangePickers[1] },
            { searchPathLabel, searchPathField }, { fileTypeLabel, fileTypeField } });
    browseButton->setAccessibleName(m_context.texts.added(AddedText::BrowseSearchFolder));
    browseButton->setToolTip(browseButton->accessibleName());
    // Row by row, left to right, as the form reads.
    SetReadingOrder({ conditionFields[0], conditionFields[1], conditionFields[2], trunkField,
        dialPartField, minimumDurationPicker, rangePickers[0], autoUpdateBox, rangePickers[1],
        includeBoxes[0], includeBoxes[1], includeBoxes[2], includeBoxes[3], searchPathField,
        browseButton, fileTypeField, saveFileTypeButton, searchButton, returnButton });
}
