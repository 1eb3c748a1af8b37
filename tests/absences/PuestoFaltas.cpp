// Another workstation for the tests of two teachers on one group and day: "Faltas por Grupo" on
// the installation given (root, data folder, a workstation folder of its own), driven one line
// at a time from its standard input, one line of answer each:
//   CARGA yyyymmdd        loads ESO 1 A of that day                        -> CARGADO
//   TECLEA fila ASIG C    code C ("-": none) in the cell of the pupil's row -> OK
//   GUARDA                presses "Guardar"                                -> GUARDADO
//   FIN                   ends the program
// A refusal or an error answers "ERROR" and its text; each message box shown (and answered with
// its default button: "No" to the question about cells changed elsewhere) follows the answer
// after " | ".
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <iostream>
#include <memory>
#include <string>

#include "absences/TFaltasPorGrupoForm.h"
#include "common/ContextoPrincipal.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/MessageBox.h"

using tav::absences::TFaltasPorGrupoForm;

namespace {

QString ejecuta(TFaltasPorGrupoForm& f, const QStringList& orden) {
  const QString& verbo = orden.value(0);
  if (verbo == QLatin1String("CARGA")) {
    f.ComboBoxNiveles->setCurrentText(QStringLiteral("ESO"));
    f.CursoBoxEdit->setCurrentText(QStringLiteral("1"));
    f.GrupoBoxEdit->setCurrentText(QStringLiteral("A"));
    f.EditDate1->setDate(QDate::fromString(orden.value(1), QStringLiteral("yyyyMMdd")));
    f.BotonBuscarClick();
    return f.wwTable1 ? QStringLiteral("CARGADO") : QStringLiteral("ERROR sin rejilla");
  }
  if (verbo == QLatin1String("TECLEA")) {
    if (!f.wwTable1 || !f.wwTable1->moveToRow(orden.value(1).toInt()))
      return QStringLiteral("ERROR sin fila");
    f.wwTable1->edit();
    const QString codigo = orden.value(3);
    f.wwTable1->field(f.CampoDeAsignatura(orden.value(2)))
        ->setValue(codigo == QLatin1String("-") ? QString() : codigo);
    f.wwTable1->post();
    return QStringLiteral("OK");
  }
  if (verbo == QLatin1String("GUARDA")) {
    f.BotonGuardarClick();
    return f.wwTable1 ? QStringLiteral("ERROR no guardado") : QStringLiteral("GUARDADO");
  }
  return QStringLiteral("ERROR orden desconocida");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::cerr << "uso: faltas_puesto RAIZ CARPETA_DATOS CARPETA_PUESTO\n";
    return 2;
  }
  tav::ui::MessageSink mensajes;  // boxes are recorded and answered with their default button
  tav::common::ContextoPrincipal p{tav::core::InstallRoot(args[1])};
  p.PathDatos = args[2];
  p.PathTerminal = args[3];
  p.PathPrograma = args[1] + QLatin1Char('/');
  p.PathFotos = p.PathRegistro = p.PathDatos;
  p.IdCentro = QStringLiteral("A");
  p.Ano = 2025;
  p.ApuntarBases();
  auto form = std::make_unique<TFaltasPorGrupoForm>(p);

  std::string linea;
  while (std::getline(std::cin, linea)) {
    const QStringList orden =
        QString::fromStdString(linea).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (orden.value(0) == QLatin1String("FIN")) break;
    mensajes.messages.clear();
    QString respuesta;
    try {
      respuesta = ejecuta(*form, orden);
    } catch (const tav::core::UserError& e) {
      respuesta = QStringLiteral("ERROR ") + e.message();
    } catch (const std::exception& e) {
      respuesta = QStringLiteral("ERROR ") + QString::fromUtf8(e.what());
    }
    for (const auto& m : mensajes.messages)
      respuesta += QStringLiteral(" | ") + m.text.simplified();
    std::cout << respuesta.toStdString() << std::endl;
  }
  return 0;
}
