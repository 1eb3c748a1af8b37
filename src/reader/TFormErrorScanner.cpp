/*
 * Builds the modal dialog shown when a sheet cannot be read, and turns the user's answer into a
 * dialog result. The two bold labels are created empty, so the code that opens the dialog has to
 * fill them in before showing it. The advice in the memo is fixed text.
 */
#include "TFormErrorScanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav::reader {

// Every widget gets the dialog as its parent and is deleted with it, so the public pointers are
// valid only while the dialog lives.
TFormErrorScanner::TFormErrorScanner(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TFormErrorScanner"));
  setWindowTitle(QStringLiteral("Error en lectura mediante scanner"));
  setModal(true);
  auto* caja = new QVBoxLayout(this);
  // Gives both message labels the same look; the name passed in becomes the object name, by which
  // the label can be found.
  const auto etiqueta = [this](const char* nombre) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(nombre));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: navy;"));
    return l;
  };
  LabelLineaError = etiqueta("LabelLineaError");
  LabelUltimaHojaCorrecta = etiqueta("LabelUltimaHojaCorrecta");
  caja->addWidget(LabelLineaError);
  caja->addWidget(LabelUltimaHojaCorrecta);
  caja->addWidget(new QLabel(QStringLiteral("Si quiere investigar las causas del error, pulse "
                                            "DETENER, en caso contario, pulse CONTINUAR"),
                             this));
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setPlainText(QStringLiteral(
      "Para arreglar el problema, puede intentar las siguientes acciones:\n"
      "a) Colocar correctamente la hoja en el scanner.\n"
      "b) Modificar Brillo en Configurar Scanner.\n"
      "c) Cambiar márgenes en Configurar Scanner."));
  caja->addWidget(Memo);
  auto* botones = new QHBoxLayout;
  BotonDetener = new QPushButton(QStringLiteral("&Detener"), this);
  BotonDetener->setObjectName(QStringLiteral("BotonDetener"));
  BotonContinuar = new QPushButton(QStringLiteral("&Continuar"), this);
  BotonContinuar->setObjectName(QStringLiteral("BotonContinuar"));
  botones->addStretch();
  botones->addWidget(BotonDetener);
  botones->addWidget(BotonContinuar);
  caja->addLayout(botones);
  // done() closes the dialog with 3 here and 5 below. QDialog itself uses 0 for Rejected and 1 for
  // Accepted, so the result of exec() tells both buttons apart from a closed window, which gives
  // 0.
  connect(BotonDetener, &QPushButton::clicked, this, [this] { done(Detener); });
  connect(BotonContinuar, &QPushButton::clicked, this, [this] { done(Continuar); });
  resize(460, 300);
}

}  // namespace tav::reader
