/*
 * Builds the FTP posting page (account fields, update interval, schedule box, Apply and
 * force-upload buttons) and turns their use into signals. ShowSettings fills the fields from
 * stored credentials, and ButtonApplyFTPClick reads them back and emits accountApplied, carrying
 * along the port last shown because the page has no field for it. Leaving the interval edit stores
 * PostingInterval in seconds and emits intervalChanged with the minutes. StartPostingInterval sets
 * the interval at start, logging a refusal and putting the replacement into the edit.
 */
#include "posting/gui/posting_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/event_log.h"
#include "posting/ftp_schedule.h"
#include "widgets/gui/guarded.h"
#include "widgets/gui/ini_text.h"
#include "widgets/gui/named_control.h"
#include "widgets/gui/number_edit.h"

namespace vesk {

PostingPage::PostingPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheetFTP"));

  GroupBoxUserAccount = Named<QGroupBox>("GroupBoxUserAccount", QStringLiteral("User account"));
  LabelEditIP = Named<QLabel>("LabelEditIP", QStringLiteral(" Host or IP address"));
  EditIP = Named<QLineEdit>("EditIP");
  LabelEditlogin = Named<QLabel>("LabelEditlogin", QStringLiteral(" User/login"));
  Editlogin = Named<QLineEdit>("Editlogin");
  LabelEditpass = Named<QLabel>("LabelEditpass", QStringLiteral(" Password"));
  Editpass = Named<QLineEdit>("Editpass");
  Editpass->setEchoMode(QLineEdit::Password);
  LabelEditrepremote = Named<QLabel>("LabelEditrepremote", QStringLiteral(" Remote folder"));
  Editrepremote = Named<QLineEdit>("Editrepremote");
  CheckBoxFTp_Passive = Named<QCheckBox>("CheckBoxFTp_Passive", QStringLiteral("Passive FTP"));
  CheckBoxFTP_TLS = Named<QCheckBox>("CheckBoxFTP_TLS", QStringLiteral("Use TLS (FTPS)"));
  LabelFTPUpdate = Named<QLabel>("LabelFTPUpdate", QStringLiteral("Update interval (Minutes)"));
  NumberEditFTPUpdate = Named<TNumberEdit>("NumberEditFTPUpdate", TNumberEdit::TTypeValue::Float, 1,
                                           1000, QStringLiteral("5"));
  NumberEditFTPUpdate->setFixedWidth(70);
  CheckBoxFTP_Scheduled =
      Named<QCheckBox>("CheckBoxFTP_Scheduled", QStringLiteral("Upload every interval"));
  ButtonApplyFTP = Named<QPushButton>("ButtonApplyFTP", QStringLiteral("Apply"));
  Button1 = Named<QPushButton>("Button1", QStringLiteral("Force FTP upload"));
  Button1->setToolTip(QStringLiteral("Forcer la MAJ FTP"));

  // Each label goes in column 0 and its edit in column 1; the check boxes and the schedule box sit
  // under the edits in column 1.
  auto* account = new QGridLayout(GroupBoxUserAccount);
  int row = 0;
  for (auto [label, edit] :
       {std::pair{LabelEditIP, EditIP}, std::pair{LabelEditlogin, Editlogin},
        std::pair{LabelEditpass, Editpass}, std::pair{LabelEditrepremote, Editrepremote}}) {
    // The buddy lets the label's shortcut move focus to its edit.
    label->setBuddy(edit);
    edit->setMinimumWidth(260);
    account->addWidget(label, row, 0);
    account->addWidget(edit, row, 1);
    ++row;
  }
  account->addWidget(CheckBoxFTp_Passive, row++, 1);
  account->addWidget(CheckBoxFTP_TLS, row++, 1);
  LabelFTPUpdate->setBuddy(NumberEditFTPUpdate);
  account->addWidget(LabelFTPUpdate, row, 0);
  account->addWidget(NumberEditFTPUpdate, row++, 1, Qt::AlignLeft);
  account->addWidget(CheckBoxFTP_Scheduled, row++, 1);
  // An empty 6-pixel row separates the fields from the buttons.
  account->setRowMinimumHeight(row++, 6);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonApplyFTP);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  // The button row spans both columns, with Apply at the left and the force button pushed to the
  // right by the stretch.
  account->addLayout(buttons, row, 0, 1, 2);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(GroupBoxUserAccount, 0, Qt::AlignTop);
  layout->addStretch(1);

  // Apply and leaving the interval edit run through Guarded, while the schedule box is forwarded
  // straight to the scheduledChanged signal.
  connect(ButtonApplyFTP, &QPushButton::clicked, this,
          [this] { Guarded(this, [this] { ButtonApplyFTPClick(); }); });
  connect(NumberEditFTPUpdate, &TNumberEdit::OnExit, this,
          [this] { Guarded(this, [this] { NumberEditFTPUpdateExit(); }); });
  connect(CheckBoxFTP_Scheduled, &QCheckBox::clicked, this, &PostingPage::scheduledChanged);
  connect(Button1, &QPushButton::clicked, this, GuardedSlot(this, &PostingPage::Button1Click));
}

QString PostingPage::caption() {
  return QStringLiteral("Plot posting");
}

void PostingPage::ShowSettings(const TFTPCredentials& credentials, int intervalMinutes,
                               bool scheduled) {
  NumberEditFTPUpdate->setText(QString::number(intervalMinutes));
  EditIP->setText(IniText(credentials.Host));
  Editlogin->setText(IniText(credentials.User));
  Editpass->setText(IniText(credentials.Pass));
  Editrepremote->setText(IniText(credentials.RemotePath));
  CheckBoxFTp_Passive->setChecked(credentials.Passive);
  CheckBoxFTP_TLS->setChecked(credentials.TLS);
  // Kept only so that ButtonApplyFTPClick can hand the port back unchanged.
  port_ = credentials.Port;
  CheckBoxFTP_Scheduled->setChecked(scheduled);
}

void PostingPage::ButtonApplyFTPClick() {
  TFTPCredentials account;
  // Texts go back into the settings file's encoding untrimmed, so blanks typed into the password
  // stay part of it.
  account.Host = IniBytes(EditIP->text());
  account.User = IniBytes(Editlogin->text());
  account.Pass = IniBytes(Editpass->text());
  account.RemotePath = IniBytes(Editrepremote->text());
  account.Passive = CheckBoxFTp_Passive->isChecked();
  account.TLS = CheckBoxFTP_TLS->isChecked();
  account.Port = port_;
  Q_EMIT accountApplied(account);
}

void PostingPage::NumberEditFTPUpdateExit() {
  const std::uint32_t minutes = PostingIntervalMinutes(NumberEditFTPUpdate->text().toStdString());
  // The edit holds minutes and PostingInterval holds seconds: 5 minutes gives 300.
  PostingInterval = minutes * 60;
  Q_EMIT intervalChanged(minutes);
}

std::uint32_t PostingPage::StartPostingInterval(int minutes) {
  const TStartPostingInterval start = vesk::StartPostingInterval(minutes);
  // A non-empty refusal means the requested minutes were replaced. The edit then shows the
  // replacement in minutes, for example 300 s shown as 5.
  if (!start.refusal.empty()) {
    WriteLog(start.refusal);
    NumberEditFTPUpdate->setText(QString::number(start.PostingInterval / 60));
  }
  // PostingInterval is stored in seconds whether or not the minutes were refused, and returned to
  // the caller.
  PostingInterval = start.PostingInterval;
  return PostingInterval;
}

void PostingPage::Button1Click() {
  Q_EMIT uploadForced();
}

}  // namespace vesk
