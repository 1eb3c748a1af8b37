// Two teachers record the absences of one group and day, each his own period, each on his own
// workstation: two programs (faltas_puesto, built beside the tests) with "Faltas por Grupo" on
// the same data folder. In every round one grid is loaded before the other teacher saves, or both
// press "Guardar" at the same moment; no absence may be lost, no pupil may get two rows of one
// day and subject, and a cell both changed is asked about, never overwritten without a word.
// TAV_RONDAS_DOS_PUESTOS sets the number of rounds (50 by default).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include "BuildFolders.h"
#include "Instalacion.h"
#include "absences/NucleoFaltas.h"

using namespace tav::absences;

namespace {

// One workstation: the program and its conversation.
class Puesto {
 public:
  Puesto(const QString& raiz, const QString& datos, const QString& terminal) {
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start(tavtest::binaryDir() + "/" TAV_PUESTO_FALTAS, {raiz, datos, terminal});
  }
  ~Puesto() {
    envia(QStringLiteral("FIN"));
    if (!proceso_.waitForFinished(10000)) proceso_.kill();
  }
  bool arrancado() { return proceso_.waitForStarted(10000); }
  void envia(const QString& orden) {
    proceso_.write((orden + QLatin1Char('\n')).toUtf8());
    proceso_.waitForBytesWritten(5000);
  }
  QString respuesta() {
    while (!proceso_.canReadLine())
      if (!proceso_.waitForReadyRead(30000)) return QStringLiteral("(sin respuesta)");
    return QString::fromUtf8(proceso_.readLine()).trimmed();
  }
  QString orden(const QString& o) {
    envia(o);
    return respuesta();
  }

 private:
  QProcess proceso_;
};

class DosPuestos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ALUMASG", "ASIGCUR", "NIVELES", "NIVCUR", "FALTASA", "NOLECT"})
      create(t);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}, {"NIVCURSO", "ESO1"}});
    for (const char* a : {"LEN", "MAT", "ING"})
      row("ASIGCUR", {{"NIV_CUR", "ESO1"}, {"CODASIG", a}, {"NIVCURASIG", QString("ESO1") + a}});
    for (const char* e : {"1", "2", "3"}) {
      row("ALUMNOS", {{"EXPED", e},
                      {"APELLIDO1", QString("APELLIDO") + e},
                      {"NOMBRE", "X"},
                      {"NIVEL", "ESO"},
                      {"CURSO", "1"},
                      {"GRUPO", "A"},
                      {"TNCG", "ESO1A"}});
      for (const char* a : {"MAT", "LEN", "ING"}) row("ALUMASG", {{"EXPED", e}, {"ASIG", a}});
    }
  }

  // A workstation folder of its own, holding the school years as the first one does.
  QString carpetaPuesto(const QString& nombre) const {
    const QString carpeta = p.PathTerminal + QLatin1Char('_') + nombre;
    QDir().mkpath(carpeta);
    for (const QString& f : QDir(p.PathTerminal).entryList({"CONFIGUR.*"}, QDir::Files))
      QFile::copy(QDir(p.PathTerminal).filePath(f), QDir(carpeta).filePath(f));
    return carpeta;
  }

  // The rows of a day as "EXPED ASIG FALTA RET EXP JUS", sorted, for comparing.
  QStringList filasDe(const QDate& dia) const {
    QStringList out;
    for (const auto& r : rows("FALTASA"))
      if (r["DIA"].toDate() == dia)
        out << QStringLiteral("%1 %2 %3 %4%5%6")
                   .arg(r["EXPED"].toString(), r["ASIG"].toString(), r["FALTA"].toString())
                   .arg(int(r["RETRASO"].toBool()))
                   .arg(int(r["EXPULSION"].toBool()))
                   .arg(int(r["JUSTIFICAD"].toBool()));
    out.sort();
    return out;
  }
};

int rondas() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TAV_RONDAS_DOS_PUESTOS", &ok);
  return ok && n > 0 ? n : 50;
}

TEST_F(DosPuestos, TwoTeachersSavingOneGroupAndDayLoseNothingAndDoubleNothing) {
  Puesto primero(p.Raiz.root(), p.PathDatos, carpetaPuesto("MAT"));
  Puesto segundo(p.Raiz.root(), p.PathDatos, carpetaPuesto("LEN"));
  ASSERT_TRUE(primero.arrancado());
  ASSERT_TRUE(segundo.arrancado());

  // The first period's teacher marks MAT, the second's LEN; both were told of the third
  // pupil's justified absence in ING, and both mark it. Every other round they also both
  // change the first pupil's ING, each to a code of his own: the second to save is asked
  // about it and, answering "No", keeps the first one's.
  const QStringList delPrimero = {"TECLEA 0 MAT 1", "TECLEA 1 MAT 2", "TECLEA 2 MAT R",
                                  "TECLEA 2 ING J"};
  const QStringList delSegundo = {"TECLEA 0 LEN E", "TECLEA 1 LEN 3", "TECLEA 2 LEN 1",
                                  "TECLEA 2 ING J"};
  const QStringList esperadas = {"1 LEN 1 010", "1 MAT 1 000", "2 LEN 3 000", "2 MAT 2 000",
                                 "3 ING 1 001", "3 LEN 1 000", "3 MAT 1 100"};
  const QString pregunta = QStringLiteral("Otro usuario ha modificado estas faltas");

  QDate dia(2025, 10, 6);
  QMap<QString, int> fallos;
  const int n = rondas();
  for (int ronda = 0; ronda < n; ++ronda, dia = dia.addDays(dia.dayOfWeek() == 5 ? 3 : 1)) {
    const bool aLaVez = ronda % 2 == 1;
    const bool choque = ronda % 4 >= 2;
    const QString carga = QStringLiteral("CARGA ") + dia.toString(QStringLiteral("yyyyMMdd"));
    ASSERT_EQ(primero.orden(carga), "CARGADO");
    ASSERT_EQ(segundo.orden(carga), "CARGADO");
    for (const QString& o : delPrimero) ASSERT_EQ(primero.orden(o), "OK") << o.toStdString();
    for (const QString& o : delSegundo) ASSERT_EQ(segundo.orden(o), "OK") << o.toStdString();
    if (choque) {
      ASSERT_EQ(primero.orden("TECLEA 0 ING 4"), "OK");
      ASSERT_EQ(segundo.orden("TECLEA 0 ING 5"), "OK");
    }
    QString r1, r2;
    if (aLaVez) {
      // Both press "Guardar" before either has answered.
      primero.envia("GUARDA");
      segundo.envia("GUARDA");
      r1 = primero.respuesta();
      r2 = segundo.respuesta();
    } else {
      // The first grid was loaded before the second teacher saved.
      r2 = segundo.orden("GUARDA");
      r1 = primero.orden("GUARDA");
    }
    EXPECT_TRUE(r1.startsWith("GUARDADO")) << "round " << ronda << ": " << r1.toStdString();
    EXPECT_TRUE(r2.startsWith("GUARDADO")) << "round " << ronda << ": " << r2.toStdString();
    QStringList esperadasRonda = esperadas;
    // Each is told what he saved: his four cells of the three pupils.
    const QString guardado = QStringLiteral("GUARDADO | Se han guardado 4 faltas de 3 alumnos "
                                            "(1º ESO A, %1).")
                                 .arg(dia.toString(QStringLiteral("dd/MM/yyyy")));
    if (choque) {
      // One question, to the one who saved second; his "No" leaves the other's code, and he is
      // told so.
      EXPECT_NE(r1.contains(pregunta), r2.contains(pregunta))
          << "round " << ronda << ": " << r1.toStdString() << " / " << r2.toStdString();
      esperadasRonda << (r1.contains(pregunta) ? "1 ING 5 000" : "1 ING 4 000");
      esperadasRonda.sort();
      const QString& preguntado = r1.contains(pregunta) ? r1 : r2;
      EXPECT_TRUE(preguntado.endsWith(
          guardado.mid(guardado.indexOf('|') + 2) +
          QStringLiteral(" Se ha dejado 1 celda como se guardó en otro puesto.")))
          << "round " << ronda << ": " << preguntado.toStdString();
    } else {
      EXPECT_EQ(r1, guardado) << "round " << ronda;
      EXPECT_EQ(r2, guardado) << "round " << ronda;
    }
    if (filasDe(dia) != esperadasRonda)
      ++fallos[(aLaVez ? QStringLiteral("at the same moment: ")
                       : QStringLiteral("loaded before: ")) +
               filasDe(dia).join(QStringLiteral(" | "))];
  }
  for (auto it = fallos.begin(); it != fallos.end(); ++it)
    ADD_FAILURE() << it.value() << " of " << n << " rounds gave " << it.key().toStdString();
}

}  // namespace
