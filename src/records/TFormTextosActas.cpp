/*
 * Shows the texts of one INI section in a one-column grid and writes them back. CargarTextos must
 * be called after construction: it fixes the section, derives the row keys with ClavesDeTextos and
 * fills the grid. From then on Claves_ and the grid rows correspond by index, and both BOKClick
 * and BDefClick rely on that to turn a row into a key. Changes stay in the grid until OK.
 */
#include "records/TFormTextosActas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/AjustesPrograma.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "ui/Guard.h"

namespace tav::records {

namespace {

constexpr int kAyudaTextos = 20700;
// Every section has at least these many texts.
constexpr int kTextosFijos = 60;
// A number beyond this is no text of a record: the key is shown by its name, not as a run of rows.
constexpr int kMayorNumero = 999;
const QString kSufijoDefecto = QStringLiteral("DEF");

}  // namespace

// Numbered keys only raise the upper end of the run T1, T2 and so on, so gaps are filled; other
// names are collected once each. For example, t62, T61DEF, T5B and T5BDEF give T1 to T62 followed
// by T5B.
QStringList ClavesDeTextos(const QStringList& claves) {
  int ultimo = kTextosFijos;
  QStringList otras;
  for (const QString& clave : claves) {
    QString texto = clave.trimmed().toUpper();
    // A default names its text: T61DEF alone still shows row T61.
    if (texto.endsWith(kSufijoDefecto) && texto.size() > kSufijoDefecto.size())
      texto.chop(kSufijoDefecto.size());
    bool numero = false;
    const int n = texto.startsWith(u'T') ? texto.mid(1).toInt(&numero) : 0;
    // Comparing with the rebuilt name keeps spellings such as T05 out of the run: it reads as 5
    // but is not T5, so it gets a row under its own name. T1000 does too, being above
    // kMayorNumero.
    if (numero && n > 0 && n <= kMayorNumero && texto == QStringLiteral("T%1").arg(n))
      ultimo = std::max(ultimo, n);
    else if (!texto.isEmpty() && !otras.contains(texto))
      otras << texto;
  }
  QStringList out;
  for (int n = 1; n <= ultimo; ++n) out << QStringLiteral("T%1").arg(n);
  return out + otras;
}

TFormTextosActas::TFormTextosActas(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FormTextosActas"));
  setWindowTitle(QStringLiteral("Textos de actas"));
  SGTextos = new QTableWidget(0, 1, this);
  SGTextos->setObjectName(QStringLiteral("SGTextos"));
  SGTextos->horizontalHeader()->hide();
  SGTextos->horizontalHeader()->setStretchLastSection(true);
  SGTextos->verticalHeader()->setDefaultSectionSize(18);
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSize(8);
  SGTextos->setFont(arial);

  BOK = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
  BDef = new QPushButton(QStringLiteral("&Defecto"), this);
  BitBtn3 = new QPushButton(QStringLiteral("&Ayuda"), this);
  BOK->setDefault(true);
  // Without a section there is nothing to write to.
  BOK->setEnabled(false);
  auto* botones = new QHBoxLayout;
  botones->addWidget(BOK);
  botones->addWidget(BitBtn2);
  botones->addWidget(BDef);
  botones->addStretch();
  botones->addWidget(BitBtn3);
  auto* capas = new QVBoxLayout(this);
  capas->addWidget(SGTextos, 1);
  capas->addLayout(botones);
  resize(538, 352);

  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TFormTextosActas::BOKClick);
  ui::connectGuarded(BDef, &QPushButton::clicked, this, &TFormTextosActas::BDefClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // One handler serves both the button and the platform's help key.
  const auto ayuda = [this] { common::MostrarAyuda(this, Principal, kAyudaTextos); };
  connect(BitBtn3, &QPushButton::clicked, this, ayuda);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, ayuda);
}

void TFormTextosActas::CargarTextos(const QString& seccion) {
  Seccion_ = seccion.trimmed();
  const auto textos = common::AjustesPrograma::de(Principal, common::kTextosIni).lectura();
  // No section (a kind without texts): the rows stay empty and OK stays off.
  Claves_ = ClavesDeTextos(Seccion_.isEmpty() ? QStringList() : textos.keys(Seccion_));
  // The rows must exist before the items are set, since QTableWidget does not take an item for a
  // row outside its range.
  SGTextos->setRowCount(int(Claves_.size()));
  SGTextos->setVerticalHeaderLabels(Claves_);
  for (int fila = 0; fila < Claves_.size(); ++fila)
    SGTextos->setItem(
        fila, 0,
        new QTableWidgetItem(Seccion_.isEmpty() ? QString()
                                                : textos.readString(Seccion_, Claves_[fila])));
  BOK->setEnabled(!Seccion_.isEmpty());
}

void TFormTextosActas::BOKClick() {
  // Keys under no section would spoil the file for every kind.
  if (Seccion_.isEmpty()) return;
  QList<core::IniFile::Change> cambios;
  for (int fila = 0; fila < Claves_.size(); ++fila) {
    const QTableWidgetItem* celda = SGTextos->item(fila, 0);
    // Every row is written, whether edited or not, so a key that was missing from the section is
    // stored with an empty text. A cell without an item counts as empty.
    cambios << core::IniFile::Change::write(
        Seccion_, Claves_[fila], common::Clipper::AllTrim(celda ? celda->text() : QString()));
  }
  common::AjustesPrograma::de(Principal, common::kTextosIni).apply(cambios);
  accept();
}

void TFormTextosActas::BDefClick() {
  const int fila = SGTextos->currentRow();
  // The current row is -1 when no cell is selected, and Claves_ is empty until a section has been
  // loaded; either case ends here.
  if (fila < 0 || fila >= Claves_.size()) return;
  const QString defecto = common::AjustesPrograma::de(Principal, common::kTextosIni)
                              .readString(Seccion_, Claves_[fila] + kSufijoDefecto);
  // Only the cell changes. For row T5B the text comes from T5BDEF, and it reaches T5B itself when
  // OK is pressed.
  SGTextos->setItem(fila, 0, new QTableWidgetItem(defecto));
}

}  // namespace tav::records
