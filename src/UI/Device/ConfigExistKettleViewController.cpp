/*
 * Builds the screen by hand: a hint, the scan and type buttons, and a two-row table that stays
 * hidden until btnInputStrClick shows it. Scanning hands off to the QR screen. The typed path
 * reduces the text with ShareCodeText, asks KettleManager for the kettle by that code and pushes
 * the add screen with it. The look-up button doubles as the busy flag: it is disabled from the
 * request until either answer arrives.
 */
#include "UI/Device/ConfigExistKettleViewController.h"

#include "Service/KettleManager.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/DeviceScenes.h"
#include "UI/Device/ShareCodeText.h"
#include "UI/Device/ScanQrViewController.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConfigExistKettleViewController::ConfigExistKettleViewController(KettleManager &kettles, DeviceScenes &scenes,
                                                                 QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_scenes(scenes), m_btnScan(new QPushButton(tr("扫描二维码"), this)),
      m_btnInputStr(new QPushButton(tr("输入串码"), this)), m_tableView(new GroupedTableView(this))
{
    setObjectName(QStringLiteral("ConfigExistKettleViewController"));
    navigationItem()->setTitle(tr("添加已有壶"));

    auto *hint = new QLabel(tr("请扫描水壶拥有者分享的二维码，或输入Tirro串码"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    m_btnScan->setObjectName(QStringLiteral("btnScan"));
    m_btnScan->setAccessibleName(m_btnScan->text());
    m_btnScan->setMinimumHeight(42);
    m_btnInputStr->setObjectName(QStringLiteral("btnInputStr"));
    m_btnInputStr->setAccessibleName(m_btnInputStr->text());
    m_btnInputStr->setMinimumHeight(42);
    UIDefaultStyle::setButtonWithCornerRadius(m_btnScan, 8);
    UIDefaultStyle::setButtonWithCornerRadius(m_btnInputStr, 8);
    m_tableView->setAccessibleName(tr("输入串码"));
    // Hidden until the user asks to type a code, so the screen first offers only the two choices.
    m_tableView->setHidden(true);

    // Row 0: the code field; row 1: the look-up button.
    auto *inputCell = new QWidget;
    inputCell->setObjectName(QStringLiteral("InputSnCell"));
    auto *inputLayout = new QHBoxLayout(inputCell);
    inputLayout->setContentsMargins(16, 6, 16, 6);
    m_txtSn = new QLineEdit(inputCell);
    m_txtSn->setObjectName(QStringLiteral("txtSn"));
    m_txtSn->setAccessibleName(tr("Tirro串码"));
    m_txtSn->setPlaceholderText(tr("请输入串码"));
    GroupedTableView::setTag(m_txtSn, 1001);
    inputLayout->addWidget(m_txtSn);
    m_tableView->addRow(inputCell, false, false);

    auto *buttonCell = new QWidget;
    buttonCell->setObjectName(QStringLiteral("ButtonCell"));
    auto *buttonLayout = new QHBoxLayout(buttonCell);
    buttonLayout->setContentsMargins(16, 6, 16, 6);
    m_btnLookUp = new QPushButton(tr("查找水壶"), buttonCell);
    m_btnLookUp->setObjectName(QStringLiteral("btnLookUp"));
    m_btnLookUp->setAccessibleName(m_btnLookUp->text());
    m_btnLookUp->setMinimumHeight(38);
    GroupedTableView::setTag(m_btnLookUp, 1002);
    UIDefaultStyle::setButtonWithCornerRadius(m_btnLookUp, 4);
    buttonLayout->addWidget(m_btnLookUp);
    m_tableView->addRow(buttonCell, false, false);
    // Two rows of 56 points, 112 in all.
    m_tableView->setFixedHeight(2 * 56);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->setSpacing(16);
    layout->addWidget(hint);
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->setSpacing(14);
    buttons->addWidget(m_btnScan);
    buttons->addWidget(m_btnInputStr);
    layout->addLayout(buttons);
    layout->addWidget(m_tableView);
    layout->addStretch();

    connect(m_btnScan, &QPushButton::clicked, this, &ConfigExistKettleViewController::btnScanClick);
    connect(m_btnInputStr, &QPushButton::clicked, this, &ConfigExistKettleViewController::btnInputStrClick);
    connect(m_btnLookUp, &QPushButton::clicked, this, &ConfigExistKettleViewController::lookUpTypedCode);
    // Enter in the field and the button share one slot, so the enabled check in lookUpTypedCode
    // guards both.
    connect(m_txtSn, &QLineEdit::returnPressed, this, &ConfigExistKettleViewController::lookUpTypedCode);
}

void ConfigExistKettleViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void ConfigExistKettleViewController::btnScanClick()
{
    push(m_scenes.scanQr());
}

void ConfigExistKettleViewController::btnInputStrClick()
{
    // Shows the table and focuses the field each time; the field keeps any text typed earlier.
    m_tableView->setHidden(false);
    m_txtSn->setFocus();
}

void ConfigExistKettleViewController::lookUpTypedCode()
{
    // One look-up at a time.
    if (!m_btnLookUp->isEnabled())
        return;
    // A pasted share text carries the code after its label.
    const QString code = ShareCodeText::codeOf(m_txtSn->text());
    // An empty code, however the input produced it, is never sent.
    if (code.isEmpty()) {
        UIAlertViewEx::show(tr("请输入串码"));
        return;
    }
    // The field is rewritten with the extracted code, so a pasted share text is reduced to the
    // code that is actually looked up.
    m_txtSn->setText(code);
    // Disabled until the answer, so a second Enter or click is dropped by the check at the top.
    m_btnLookUp->setEnabled(false);
    subscribe(
        m_lookUp, m_kettles.rac_readKettleBySn(code),
        [this](const KettlePtr &kettle) {
            m_btnLookUp->setEnabled(true);
            // A null kettle means the code matched nothing; the button has already been re-enabled
            // above.
            if (!kettle) {
                UIAlertViewEx::show(tr("添加设备失败,请检查串码是否输入正确"));
                return;
            }
            // Each found kettle gets a new add screen, which this push hands to the navigation
            // stack.
            auto *add = m_scenes.addKettle();
            add->setKettle(kettle);
            push(add);
        },
        [this](const Error &error) {
            // An error also re-enables the button before showing the service's description.
            m_btnLookUp->setEnabled(true);
            UIAlertViewEx::show(error.description);
        });
}
