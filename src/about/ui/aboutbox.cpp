/*
 * Builds a fixed-size dialog with controls placed by absolute geometry in twips, then fills in its
 * texts. The constructor must run buildControls() before load(), because load() writes through the
 * label and button pointers created there. Most wording comes from the context's text catalogue,
 * and the system information button hands the context's desktop to StartSysInfo.
 */
#include "about/ui/aboutbox.h"

#include "about/abouttexts.h"
#include "about/sysinfo.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kTitleOffset = 101;
constexpr int kCaptionOffset = 286;
constexpr int kDisclaimerOffset = 421;
constexpr int kOkOffset = 183;
}

AboutBox::AboutBox(const ClientContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("aboutBox"));
    buildControls();
    load();
}

QLabel *AboutBox::addLabel(const QString &name, const QRect &geometry)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Plain text keeps a catalogue string with markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void AboutBox::buildControls()
{
    // Qt needs this explicit registration when a resource is linked in from a static library; it
    // must precede the pixmap load below.
    Q_INIT_RESOURCE(about);
    setFixedSize(Twips(5730), Twips(3690));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    iconLabel = addLabel(QStringLiteral("iconLabel"), TwipsRect(240, 240, 540, 540));
    iconLabel->setPixmap(QPixmap(QStringLiteral(":/about/abouticon@2x.png")));
    iconLabel->setScaledContents(true);
    titleLabel = addLabel(QStringLiteral("titleLabel"), TwipsRect(1050, 240, 4500, 480));
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    versionLabel = addLabel(QStringLiteral("versionLabel"), TwipsRect(1050, 780, 4500, 300));
    descriptionLabel
        = addLabel(QStringLiteral("descriptionLabel"), TwipsRect(1050, 1125, 4500, 1170));
    disclaimerLabel = addLabel(QStringLiteral("disclaimerLabel"), TwipsRect(255, 2625, 3870, 930));
    QFont smallFont = disclaimerLabel->font();
    // Scales relative to the inherited font: 10 points become 8.5.
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.85);
    disclaimerLabel->setFont(smallFont);

    // The frames are 30 twips high but only 15 apart, so they overlap, with the plain one created
    // later and stacked above the sunken one. Both share one object name, so a single exception
    // entry covers them.
    for (int top : { 2430, 2445 }) {
        auto *line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(top == 2430 ? QFrame::Sunken : QFrame::Plain);
        line->setGeometry(TwipsRect(225, top, 5310, 30));
    }

    okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(TwipsRect(4245, 2625, 1260, 375));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    // The ampersand makes Alt+S the shortcut. This caption is a literal, so load() does not set
    // it.
    systemInfoButton = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    systemInfoButton->setObjectName(QStringLiteral("systemInfoButton"));
    systemInfoButton->setGeometry(TwipsRect(4245, 3075, 1260, 375));
    connect(systemInfoButton, &QPushButton::clicked, this, &AboutBox::startSystemInformation);
}

void AboutBox::load()
{
    FontPass(this, fontPassExceptions());
    setWindowTitle(m_context.texts.catalogue(kCaptionOffset));
    versionLabel->setText(VersionText());
    titleLabel->setText(m_context.texts.catalogue(kTitleOffset));
    disclaimerLabel->setText(m_context.texts.catalogue(kDisclaimerOffset));
    descriptionLabel->setText(DescriptionText(m_context.texts));
    okButton->setText(m_context.texts.catalogue(kOkOffset));
}

// Nothing is checked here because StartSysInfo itself tells the user about a failure.
void AboutBox::startSystemInformation()
{
    StartSysInfo(m_context.desktop);
}

QStringList AboutBox::fontPassExceptions()
{
    // Must match the object name given to the frames in buildControls().
    return { "Line1" };
}
