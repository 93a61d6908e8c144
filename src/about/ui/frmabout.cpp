/*
 * Builds the frmAbout dialog from fixed twip coordinates and takes its caption, title, legal
 * notice and OK text from the string catalogue. The constructor first creates the controls and
 * then loads fonts and texts into them, an order that load() depends on. Each control is a child
 * of the dialog, which deletes it, so the public pointers are valid only as long as the form.
 */
#include "about/ui/frmabout.h"

#include "about/abouttexts.h"
#include "about/sysinfo.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "shell/stringcatalogue.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
// Offsets into the string catalogue, resolved through CatalogueText() in load().
constexpr int kTitleOffset = 101;
constexpr int kCaptionOffset = 286;
constexpr int kDisclaimerOffset = 421;
constexpr int kOkOffset = 183;
}

FrmAbout::FrmAbout(const KeyStore &keyStore, QWidget *parent)
    : QDialog(parent)
    , m_keyStore(keyStore)
{
    // Object names serve as identifiers for lookups and for the font pass, so renaming one can
    // change which controls are skipped.
    setObjectName(QStringLiteral("frmAbout"));
    buildControls();
    load();
}

QLabel *FrmAbout::addLabel(const QString &name, const QRect &geometry)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    // Long texts wrap inside the fixed rectangle; the label does not grow, so text beyond its
    // height is cut off.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void FrmAbout::buildControls()
{
    Q_INIT_RESOURCE(about);
    // A twip is 1/1440 inch, which makes the form about 3.98 by 2.56 inches. With the size fixed,
    // the absolute positions below need no layout.
    setFixedSize(Twips(5730), Twips(3690));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    picIcon = addLabel(QStringLiteral("picIcon"), TwipsRect(240, 240, 540, 540));
    picIcon->setPixmap(QPixmap(QStringLiteral(":/about/picicon@2x.png")));
    picIcon->setScaledContents(true);
    lblTitle = addLabel(QStringLiteral("lblTitle"), TwipsRect(1050, 240, 4500, 480));
    // font() gives no way to change the label in place, so a copy is altered and set again.
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = addLabel(QStringLiteral("lblVersion"), TwipsRect(1050, 780, 4500, 300));
    lblDescription = addLabel(QStringLiteral("lblDescription"), TwipsRect(1050, 1125, 4500, 1170));
    lblDisclaimer = addLabel(QStringLiteral("lblDisclaimer"), TwipsRect(255, 2625, 3870, 930));
    QFont smallFont = lblDisclaimer->font();
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.85);
    lblDisclaimer->setFont(smallFont);

    for (int top : { 2430, 2445 }) {
        auto *line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::HLine);
        // Only the upper rule, at 2430, is sunken; the plain one at 2445 is created later and so
        // lies on top where they overlap.
        line->setFrameShadow(top == 2430 ? QFrame::Sunken : QFrame::Plain);
        line->setGeometry(TwipsRect(225, top, 5310, 30));
    }

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(4245, 2625, 1260, 375));
    cmdOK->setDefault(true);
    // Closes the dialog with the Accepted result; Escape takes QDialog's own reject path.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(TwipsRect(4245, 3075, 1260, 375));
    connect(cmdSysInfo, &QPushButton::clicked, this, &FrmAbout::cmdSysInfo_Click);
}

void FrmAbout::load()
{
    // Runs after buildControls() so that the controls exist when fonts are applied.
    FontPass(this, FontSkipList::frmAbout());
    setWindowTitle(CatalogueText(kCaptionOffset));
    lblVersion->setText(VersionText());
    lblTitle->setText(CatalogueText(kTitleOffset));
    lblDisclaimer->setText(CatalogueText(kDisclaimerOffset));
    lblDescription->setText(DescriptionText());
    cmdOK->setText(CatalogueText(kOkOffset));
}

void FrmAbout::cmdSysInfo_Click()
{
    StartSysInfo(m_keyStore);
}
