/*
 * Builds the weather module's debug tab: a "Get Data" button and an ADC status label above a grid
 * of nine rows, each a caption, a raw field in a fixed-pitch font and a value field in the status
 * label's font. The constructor fills the page's named label pointers through a table of
 * references and records each row's raw and value fields in rowFields_ by grid line. A click asks
 * the station for a readout and writes every row it returned, then the status if it has one. When
 * the readout was cut short, the click raises ERangeCheck only after that, so the rows already
 * written stay on screen.
 */
#include "weather/gui/weather_debug_page.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/exceptions.h"
#include "station/station.h"
#include "widgets/gui/guarded.h"
#include "widgets/gui/named_control.h"

namespace vesk {

namespace {

// Raw and value fields start as a single blank and are framed like read-only fields.
QLabel* Field(const char* name) {
  auto* field = Named<QLabel>(name, QStringLiteral(" "));
  field->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return field;
}

// Only the WindowText role of the label's own palette changes, so its other colours stay as they
// were.
void SetTextColor(QLabel& label, Qt::GlobalColor color) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

}  // namespace

WeatherDebugPage::WeatherDebugPage(Station& station, QWidget* parent)
    : QWidget(parent), station_(station) {
  setObjectName(QStringLiteral("TabSheetDebugWeatherExt"));

  ButtonExtDatas = Named<QPushButton>("ButtonExtDatas", QStringLiteral("Get Data"));
  LabelSayADCStatus = Named<QLabel>("LabelSayADCStatus", QStringLiteral("ADC Status :  "));
  LabelADCStatus = BoldLabel("LabelADCStatus", QStringLiteral("???"));

  // The members are references to the page's pointers, so assigning row.caption, row.raw and
  // row.value in the loop sets the named fields themselves.
  struct Row {
    QLabel*& caption;
    QLabel*& raw;
    QLabel*& value;
    const char* captionName;
    QString text;
    const char* rawName;
    const char* valueName;
  };
  const Row rows[] = {
      {LabelRowPressure, StaticTextBin_Pressure, StaticTextTrueValuePressure, "LabelRowPressure",
       QStringLiteral(" Pressure Sensor"), "StaticTextBin_Pressure", "StaticTextTrueValuePressure"},
      {LabelRowADCTest, StaticTextBinADCTest, StaticTextADCTestval, "LabelRowADCTest",
       QStringLiteral(" 2.5V ADC tests"), "StaticTextBinADCTest", "StaticTextADCTestval"},
      {LabelRowADCTemp, StaticTextBinADCTemp, StaticTextAdcTempVal, "LabelRowADCTemp",
       QStringLiteral(" ADC temperature"), "StaticTextBinADCTemp", "StaticTextAdcTempVal"},
      {LabelRowTempExt, StaticTextBinTempExt, StaticTextTempExtVal, "LabelRowTempExt",
       QStringLiteral(" External Temperature"), "StaticTextBinTempExt", "StaticTextTempExtVal"},
      {LabelRowRH, StaticTextBinRH, StaticTextRHExtVal, "LabelRowRH",
       QStringLiteral(" External RH"), "StaticTextBinRH", "StaticTextRHExtVal"},
      {LabelRowWindSpeed, StaticTextWindSpeedBin, StaticTextWindSpeedTrueValue, "LabelRowWindSpeed",
       QStringLiteral(" Wind Speed"), "StaticTextWindSpeedBin", "StaticTextWindSpeedTrueValue"},
      {LabelRowWinDir, StaticTextWinDirBin, StaticTextWindirTrueVal, "LabelRowWinDir",
       QStringLiteral(" Wind Direction"), "StaticTextWinDirBin", "StaticTextWindirTrueVal"},
      {LabelRowTempSeuil, StaticTextBinTempSeuil, StaticTextTrueValTempSeuil, "LabelRowTempSeuil",
       QStringLiteral(" Temp. Thr. Comp."), "StaticTextBinTempSeuil", "StaticTextTrueValTempSeuil"},
      {LabelRowRHSeuil, StaticTextBinRHSeuil, StaticTextTrueRHSeuil, "LabelRowRHSeuil",
       QStringLiteral(" RH. Thr. Comp."), "StaticTextBinRHSeuil", "StaticTextTrueRHSeuil"},
  };

  // The binary digits of the raw words line up only in a fixed-pitch font.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  GroupBoxMax1254 = Named<QGroupBox>("GroupBoxMax1254", QStringLiteral("MAX 1254"));
  auto* grid = new QGridLayout(GroupBoxMax1254);
  grid->setVerticalSpacing(4);
  int line = 0;
  // The table must hold exactly as many rows as the readout gives; a row added here without
  // kWeatherRowCount changing fails to compile.
  static_assert(std::size(rows) == kWeatherRowCount);
  for (const Row& row : rows) {
    row.caption = Named<QLabel>(row.captionName, row.text);
    row.raw = Field(row.rawName);
    row.raw->setFont(fixed);
    row.value = Field(row.valueName);
    // LabelADCStatus has to be built before this loop, since its font is copied here.
    row.value->setFont(LabelADCStatus->font());  // the values stand out in bold
    grid->addWidget(row.caption, line, 0);
    grid->addWidget(row.raw, line, 1);
    grid->addWidget(row.value, line, 2);
    // ShowRow relies on grid line i being readout row i, which holds because the table follows the
    // readout's order.
    rowFields_[line] = {row.raw, row.value};
    ++line;
  }
  // Room for the widest raw text: 24 binary characters, 5 blanks, 0xFFFF, 3 blanks, 65535.
  grid->setColumnMinimumWidth(1, QFontMetrics(fixed).horizontalAdvance(QString(43, u'0')) + 8);
  // Column 2 takes all extra width, so the long value texts grow to the right while the raw column
  // keeps its minimum.
  grid->setColumnStretch(2, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(ButtonExtDatas);
  top->addSpacing(24);
  top->addWidget(LabelSayADCStatus);
  top->addWidget(LabelADCStatus);
  top->addStretch(1);
  // ButtonExtDatasClick can throw ERangeCheck, so it is called inside Guarded and not directly
  // from the signal.
  connect(ButtonExtDatas, &QPushButton::clicked, this,
          [this] { Guarded(this, [this] { ButtonExtDatasClick(); }); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(GroupBoxMax1254);
  layout->addStretch(1);
}

QString WeatherDebugPage::caption() {
  return QStringLiteral("Debug and Test Astel WEATHER");
}

// Rows beyond those the readout holds keep their old texts: a reply too short for the wind speed
// row writes the first five rows, leaves the other four, then throws.
void WeatherDebugPage::ButtonExtDatasClick() {
  const TWeatherReadout readout = station_.GetExtDatas();
  for (std::size_t row = 0; row < readout.rows.size(); ++row) {
    ShowRow(row, readout.rows[row]);
  }
  // The status is absent when the readout was cut short, so the label keeps its previous text
  // then.
  if (readout.status) {
    ShowStatus(*readout.status);
  }
  if (readout.cutShort) {
    throw ERangeCheck();
  }
}

// row must be below kWeatherRowCount; the colour is set on every call, so a row shown in red turns
// black again after a good reading.
void WeatherDebugPage::ShowRow(std::size_t row, const TWeatherRow& texts) {
  auto [raw, value] = rowFields_[row];
  raw->setText(QString::fromStdString(texts.raw));
  value->setText(QString::fromStdString(texts.value));
  SetTextColor(*value, texts.red ? Qt::red : Qt::black);
}

void WeatherDebugPage::ShowStatus(const TADCStatus& status) {
  LabelADCStatus->setText(QString::fromStdString(status.text));
  // An unset red leaves the colour alone: "Not supported..." keeps whatever an earlier "OK" or
  // "Faulted" set.
  if (status.red) {
    SetTextColor(*LabelADCStatus, *status.red ? Qt::red : Qt::black);
  }
}

}  // namespace vesk
