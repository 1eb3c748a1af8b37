#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <map>

#include "Instalacion.h"
#include "ProcesosALaVez.h"
#include "common/ClaveCorreo.h"
#include "common/TrabajoPendiente.h"
#include "core/Formats.h"
#include "core/PrivateFiles.h"
#include "core/UserError.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "services/Recibos.h"
#include "services/Remesas.h"

using namespace tav::services;

namespace {

class Remesas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"FACTURAC", "PAGADOR", "ALUMNOS"}) create(QString::fromLatin1(t));
    alumno("101", "GARCIA", "LOPEZ", "ANA");
    alumno("102", "RUIZ", "SANZ", "LUIS");
    // Pupil 101: payer 1 by bank, payer 2 at the cash desk.
    pagador("101", 1, "11111111A", "PEDRO GARCIA", true, "2100", "0001", "12", "1234567890");
    pagador("101", 2, "22222222B", "MARIA LOPEZ", false, "", "", "", "");
    // Pupil 102: by bank, but one month was recorded as paid by hand.
    pagador("102", 1, "33333333C", "JUAN RUIZ", true, "0049", "1500", "05", "0000000001");
    linea("101", 3, "M1", "COMEDOR MEDIODIA", 12.10, "1", false);
    linea("101", 2, "R1", "RUTA NORTE", 45.50, "1", false);
    linea("101", 6, "A1", "AJEDREZ", 20.00, "2", false);
    linea("102", 1, "E1", "ENSEÑANZA", 100.00, "1", true);
    linea("102", 3, "M1", "COMEDOR MEDIODIA", 12.10, "1", false);
  }

  void alumno(const char* exped, const char* ap1, const char* ap2, const char* nombre) {
    row("ALUMNOS", {{"EXPED", exped}, {"APELLIDO1", ap1}, {"APELLIDO2", ap2}, {"NOMBRE", nombre},
                    {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"}});
  }
  void pagador(const char* exped, int num, const char* dni, const char* nombre, bool banco,
               const char* ent, const char* ofi, const char* con, const char* cta) {
    row("PAGADOR", {{"EXPED", exped}, {"NUM", num}, {"DNI", dni}, {"NOMBRE", nombre},
                    {"DOMBANCO", banco}, {"ENTIDAD", ent}, {"OFICINA", ofi}, {"CONTROL", con},
                    {"CUENTA", cta}, {"DIRECCION", "C/ MAYOR 1"}, {"LOCALIDAD", "MADRID"},
                    {"CP", "28001"}});
  }
  // A line billed in October and November, the October month paid or not.
  void linea(const char* exped, int concepto, const char* codigo, const char* desc, double euros,
             const char* pag, bool pagadoOct) {
    const QString cc = QString::number(concepto) + codigo;
    row("FACTURAC", {{"EXPED", exped}, {"CONCEPTO", concepto}, {"CODIGO", codigo}, {"CC", cc},
                     {"EXPEDCC", QString::fromLatin1(exped) + cc}, {"DESCRIPCIO", desc},
                     {"OCT", euros}, {"NOV", euros}, {"PAG_OCT", pag}, {"PAG_NOV", pag},
                     {"P_OCT", pagadoOct}, {"TOTAL", 2 * euros}});
  }

  PeticionRemesa peticion(int mes = 10, int concepto = 0) const {
    PeticionRemesa r;
    r.CarpetaDatos = p.PathDatos;
    r.CarpetaPuesto = p.PathTerminal;
    r.Mes = mes;
    r.Concepto = concepto;
    r.Datos = {"Q2800001A", "001", "IES CERVANTES", "2100", "0001", QDate(2026, 10, 1),
               "Q2800001A", "001", "IES CERVANTES", "2100", "0001", "12", "9999999999"};
    r.Vencimiento = QDate(2026, 10, 5);
    r.Fichero = QDir(p.PathDatos).filePath("TAV32n19.TXT");
    return r;
  }

  QByteArray fichero() const {
    QFile f(QDir(p.PathDatos).filePath("TAV32n19.TXT"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList registros() const {
    QStringList out;
    const QByteArray b = fichero();
    for (qsizetype i = 0; i < b.size(); i += 164) out << QString::fromLatin1(b.mid(i, 162));
    return out;
  }
  // "NUMERO REGISTRO ANULADA" of every row of REMESAS.
  QStringList filasRemesas() const {
    QStringList out;
    for (const auto& r : rows("REMESAS"))
      out << QStringLiteral("%1 %2 %3")
                 .arg(r["NUMERO"].toInt())
                 .arg(r["REGISTRO"].toInt())
                 .arg(r["ANULADA"].toBool() ? "anulada" : "en vigor");
    return out;
  }
  // October of line `registro` of FACTURAC marked or cleared by hand, as the counter does.
  void pagaAMano(std::uint32_t registro, bool pagado) const {
    auto t =
        tav::dbf::Table::open(QDir(p.PathDatos).filePath("FACTURAC"), {tav::dbf::OpenMode::Shared});
    tav::dbf::Table::RecordLocks bloqueo(*t);
    bloqueo.take(registro);
    auto r = t->read(registro);
    r.setValue("P_OCT", pagado);
    t->update(r);
  }
  // The number of the one remittance whose work is left pending.
  int pendiente() const {
    const auto trabajos = tav::common::TrabajosAbandonados(p.PathDatos);
    return trabajos.size() == 1 ? trabajos[0].Argumentos.value(0).toInt() : 0;
  }
  // "EXPEDCC:P_OCT P_NOV" of every line.
  QStringList marcas() const {
    QStringList out;
    for (const auto& r : rows("FACTURAC"))
      out << r["EXPEDCC"].toString() + ':' + (r["P_OCT"].toBool() ? "S" : "-") +
                 (r["P_NOV"].toBool() ? "S" : "-");
    return out;
  }
};

TEST_F(Remesas, ChargesEachBankPayerItsPendingMonthsAndMarksThem) {
  const ResultadoRemesa r = HazRemesa(peticion());
  ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
  EXPECT_EQ(r.Numero, 1);
  EXPECT_EQ(r.Cargos, 2);
  EXPECT_EQ(r.Total, 5760 + 1210);
  // 101's comedor and route are charged to payer 1; its activity is the cash payer's; 102's
  // teaching was paid by hand and is not charged again.
  EXPECT_EQ(marcas(), QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-",
                                   "1023M1:S-"}));
  const QStringList reg = registros();
  ASSERT_EQ(reg.size(), 10);  // 5180 5380 (5680 5681 5686) (5680 5681 5686) 5880 5980
  EXPECT_EQ(reg[2].left(4), "5680");
  EXPECT_EQ(reg[2].mid(16, 12), "000000000101");
  EXPECT_EQ(reg[2].mid(88, 10), "      5760");
  EXPECT_EQ(reg[5].mid(88, 10), "      1210");
  EXPECT_EQ(reg[8].mid(88, 10), "      6970");
  EXPECT_EQ(reg[8].mid(104, 20), "00000000020000000008");
  EXPECT_EQ(reg[9].mid(88, 10), "      6970");
  EXPECT_EQ(reg[9].mid(104, 20), "00000000020000000010");
  // The listing of the remittance.
  const auto listado = tavtest::rowsOf(QDir(p.PathTerminal).filePath("TmpReme1.DBF"));
  ASSERT_EQ(listado.size(), 2);
  EXPECT_EQ(listado[0]["ALUMNO"].toString(), "GARCIA LOPEZ, ANA");
  EXPECT_EQ(listado[0]["CUENTA"].toString(), "2100-0001-12-1234567890");
  EXPECT_DOUBLE_EQ(listado[0]["IMPORTE"].toDouble(), 57.60);

}

// A pupil whose number begins another's ("10" and "101"): each payer is charged its own
// pupil's lines and no other, whatever the order the lines are kept in.
TEST_F(Remesas, APupilsLinesAreChargedToItsOwnPayersOnly) {
  alumno("10", "PEREZ", "GIL", "EVA");
  pagador("10", 1, "44444444D", "ROSA GIL", true, "2100", "0002", "34", "0000000002");
  linea("10", 2, "R1", "RUTA NORTE", 30.00, "1", false);
  linea("10", 6, "A1", "AJEDREZ", 20.00, "1", true);
  const ResultadoRemesa r = HazRemesa(peticion());
  ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
  EXPECT_EQ(r.Cargos, 3);
  EXPECT_EQ(r.Total, 5760 + 1210 + 3000);
  EXPECT_EQ(marcas(), QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-",
                                   "1023M1:S-", "102R1:S-", "106A1:S-"}));
  QStringList importes;  // the receipts in the order of the payers' DNI
  for (const QString& reg : registros())
    if (reg.startsWith("5680")) importes << reg.mid(16, 12) + reg.mid(88, 10);
  EXPECT_EQ(importes, QStringList({"000000000101      5760", "000000000102      1210",
                                   "000000000010      3000"}));
}

// Clicked again, or a month with nothing left to charge: no file over the full one, no listing
// over the one printed, no number taken.
TEST_F(Remesas, ARunThatChargesNothingWritesNothing) {
  ASSERT_EQ(HazRemesa(peticion()).Cargos, 2);
  const QByteArray lleno = fichero();
  const auto listado = rows("TmpReme1", FolderKind::Workstation);

  const ResultadoRemesa otra = HazRemesa(peticion());
  EXPECT_TRUE(otra.Error.isEmpty());
  EXPECT_EQ(otra.Cargos, 0);
  EXPECT_EQ(otra.Numero, 0);
  EXPECT_EQ(fichero(), lleno);
  EXPECT_EQ(rows("TmpReme1", FolderKind::Workstation), listado);
  EXPECT_EQ(QDir(p.PathDatos).entryList({"TAV32n19*"}), QStringList{"TAV32n19.TXT"});
  EXPECT_EQ(rows("REMESAS").size(), 4);  // the first remittance's row and its three marks

  // December bills nothing at all: no file is made.
  QFile::remove(QDir(p.PathDatos).filePath("TAV32n19.TXT"));
  EXPECT_EQ(HazRemesa(peticion(12)).Numero, 0);
  EXPECT_TRUE(QDir(p.PathDatos).entryList({"TAV32n19*"}).isEmpty());
  // The next remittance made takes the next number.
  EXPECT_EQ(HazRemesa(peticion(11)).Numero, 2);
}

// The bank may not have been sent a file yet: a later remittance never writes over it while the
// remittance it holds stands, and goes under a new name instead.
TEST_F(Remesas, ABankFileOfARemittanceInForceIsNeverWrittenOver) {
  const QString datos = p.PathDatos;
  const auto en = [&](const char* nombre) { return QDir(datos).filePath(nombre); };
  const auto leido = [](const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // October's transport, then its canteen.
  ASSERT_EQ(HazRemesa(peticion(10, 2)).Cargos, 1);
  const QByteArray transporte = fichero();
  const ResultadoRemesa comedor = HazRemesa(peticion(10, 3));
  EXPECT_EQ(comedor.Cargos, 2);
  EXPECT_EQ(comedor.Fichero, en("TAV32n19_2.TXT"));
  EXPECT_EQ(fichero(), transporte);
  EXPECT_EQ(leido(en("TAV32n19_2.TXT")).size(), 164 * 10);

  // November goes under the first free name.
  EXPECT_EQ(HazRemesa(peticion(11)).Fichero, en("TAV32n19_3.TXT"));
  EXPECT_EQ(fichero(), transporte);

  // Once the transport remittance is cancelled its file may go: the next one takes its name.
  ASSERT_EQ(AnulaRemesas(datos, 10, 2), 1);
  PeticionRemesa otra = peticion(10, 2);
  otra.CerosImportes = true;
  EXPECT_EQ(HazRemesa(otra).Fichero, en("TAV32n19.TXT"));
  EXPECT_NE(fichero(), transporte);
  EXPECT_EQ(registros()[2].mid(88, 10), "0000004550");

  // A file no remittance of the year wrote (last year's, the office's own) is kept as well.
  tav::core::writePrivateFile(en("BANCO.TXT"), "copia del banco");
  PeticionRemesa ajeno = peticion(10, 1);
  linea("102", 1, "E2", "ENSEÑANZA 2", 30.00, "1", false);
  ajeno.Fichero = en("BANCO.TXT");
  EXPECT_EQ(HazRemesa(ajeno).Fichero, en("BANCO_2.TXT"));
  EXPECT_EQ(leido(en("BANCO.TXT")), "copia del banco");
}

// The office is told, in the program's own names, which file to send the bank, how many
// receipts for what total, and which button lists them (no scratch table of its own); or that
// there was nothing to charge.
TEST_F(Remesas, TheSummarySaysWhereTheFileIsHowManyReceiptsAndWhatTotal) {
  const auto resumen = [&](const PeticionRemesa& pet) {
    return ResumenRemesa(pet, HazRemesa(pet), p.Raiz);
  };
  EXPECT_EQ(resumen(peticion()),
            QString::fromUtf8("Proceso concluido satisfactoriamente\n\n"
                              "Remesa nº 1 de octubre: 2 recibos por un total de 69,70 €.\n"
                              "Fichero para el banco: C:\\TAVDATOS\\C2025\\TAV32n19.TXT\n"
                              "Para imprimir el listado de la remesa, pulse «Listado Remesa»."));
  EXPECT_EQ(resumen(peticion()),
            QString::fromUtf8("No hay recibos que cobrar en octubre: no se ha generado ningún fichero."));
  linea("102", 1, "E2", "ENSEÑANZA 2", 1234.56, "1", false);
  EXPECT_EQ(
      resumen(peticion(10, 1)),
      QString::fromUtf8("Proceso concluido satisfactoriamente\n\n"
                        "Remesa nº 2 de octubre (Enseñanza): 1 recibo por un total de 1.234,56 €.\n"
                        "Fichero para el banco: C:\\TAVDATOS\\C2025\\TAV32n19_2.TXT\n"
                        "El fichero C:\\TAVDATOS\\C2025\\TAV32n19.TXT ya existía y se ha "
                        "conservado (solo se sustituye el de una remesa anulada): esta remesa se "
                        "ha escrito en C:\\TAVDATOS\\C2025\\TAV32n19_2.TXT.\n"
                        "Para imprimir el listado de la remesa, pulse «Listado Remesa»."));
}

// Two workstations remitting the same month at once: one charges, the other finds nothing left
// and leaves the file whole.
TEST_F(Remesas, TwoWorkstationsAtOnceChargeTheMonthOnce) {
  ASSERT_TRUE(tavtest::EnProcesosALaVez(2, [&](int) {
    return HazRemesa(peticion()).Error.isEmpty() ? 0 : 1;
  }));
  EXPECT_EQ(marcas(), QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-",
                                   "1023M1:S-"}));
  EXPECT_EQ(registros().size(), 10);
  EXPECT_EQ(rows("REMESAS").size(), 4);
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);
  EXPECT_EQ(QDir(p.PathDatos).entryList({"TAV32n19*"}), QStringList{"TAV32n19.TXT"});
}

// Another workstation edits the billing lines while the remittance marks them: each waits for
// the other's lock, and neither loses what the other wrote.
TEST_F(Remesas, AWorkstationEditingTheLinesMeanwhileLosesNothingAndMarksStay) {
  ASSERT_TRUE(tavtest::EnProcesosALaVez(2, [&](int puesto) {
    if (puesto == 0) return HazRemesa(peticion()).Cargos == 2 ? 0 : 1;
    auto t = tav::dbf::Table::open(QDir(p.PathDatos).filePath("FACTURAC"), {});
    for (int vuelta = 1; vuelta <= 30; ++vuelta)
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
        for (int intento = 0;; ++intento) {
          try {
            t->lockRecord(n);
            tav::dbf::Record r = t->read(n);
            r.setValue(QStringLiteral("NOV"), 10.0 + vuelta);
            t->update(r);
            t->unlockRecord(n);
            break;
          } catch (const tav::dbf::DbfError& e) {
            t->unlockRecord(n);
            if (e.kind() != tav::dbf::ErrorKind::Locked || intento > 200) return 1;
          }
        }
    return 0;
  }));
  EXPECT_EQ(marcas(), QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-",
                                   "1023M1:S-"}));
  for (const auto& r : rows("FACTURAC")) EXPECT_DOUBLE_EQ(r["NOV"].toDouble(), 40.0);
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);
}

// Under the umask most machines have, which leaves new files readable by every local account,
// what names payers, pupils and accounts is still readable by its owner alone: the bank file,
// the plan that holds its bytes while the work runs, the listing and the receipts.
TEST_F(Remesas, BankFileListingAndReceiptsAreOwnerOnly) {
  const mode_t umaskAntes = ::umask(022);
  const auto modo = [](const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
  };
  const QString plan = QDir(p.PathDatos).filePath("REMESA000001.PLN");
  mode_t modoPlan = 0;
  PeticionRemesa pet = peticion();
  pet.Corte = [&](int paso) {
    if (paso == 1) modoPlan = modo(plan);
  };
  ASSERT_EQ(HazRemesa(pet).Cargos, 2);
  PreparaListadoRemesa(p.PathTerminal, 10);
  PeticionRecibosCaja caja;
  caja.CarpetaDatos = p.PathDatos;
  caja.CarpetaPuesto = p.PathTerminal;
  caja.Mes = 10;
  caja.Fecha = QDate(2026, 10, 1);
  ASSERT_EQ(PreparaRecibosCaja(caja), 1);
  ASSERT_EQ(PreparaRecibosAlumno(p.PathDatos, p.PathTerminal, "101", 10), 2);
  ::umask(umaskAntes);

  EXPECT_EQ(modoPlan, 0600u);
  EXPECT_EQ(modo(QDir(p.PathDatos).filePath("TAV32n19.TXT")), 0600u);
  const QStringList escritos = QDir(p.PathTerminal).entryList(QDir::Files);
  for (const char* t : {"TmpReme1.DBF", "TmpReme1.MDX", "TmpReme2.DBF", "TmpReme3.DBF", "TmpReme3.DBT",
                        "TmpReme4.DBF", "TmpFact3.DBF"})
    EXPECT_TRUE(escritos.contains(QString::fromLatin1(t))) << t;
  for (const QString& f : escritos)
    EXPECT_EQ(modo(QDir(p.PathTerminal).filePath(f)), 0600u) << f.toStdString();
}

TEST_F(Remesas, CancellingLeavesTheLinesAsTheyWereAndKeepsMarksSetByHand) {
  const auto antes = rows("FACTURAC");
  ASSERT_TRUE(HazRemesa(peticion()).Error.isEmpty());
  ASSERT_NE(rows("FACTURAC"), antes);
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 11, 0), 0);
  EXPECT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
  EXPECT_EQ(rows("FACTURAC"), antes);  // 102's teaching stays paid
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 0);

  // Charged again after the cancelling.
  EXPECT_EQ(HazRemesa(peticion()).Cargos, 2);
  // One concept cancelled out of a remittance of all of them.
  EXPECT_EQ(AnulaRemesas(p.PathDatos, 10, 2), 1);
  EXPECT_EQ(marcas(), QStringList({"1013M1:S-", "1012R1:--", "1016A1:--", "1021E1:S-",
                                   "1023M1:S-"}));
  // A remittance of one concept charges only that concept.
  const ResultadoRemesa transporte = HazRemesa(peticion(10, 2));
  EXPECT_EQ(transporte.Cargos, 1);
  EXPECT_EQ(transporte.Total, 4550);
}

// Nothing is marked paid that the bank was not sent: a payer whose months add up to 0 is neither
// charged nor marked.
TEST_F(Remesas, AMonthOfNothingIsNeitherChargedNorMarked) {
  linea("102", 4, "R0", "RESIDENCIA BECADA", 0.0, "1", false);
  ASSERT_TRUE(HazRemesa(peticion(10, 4)).Error.isEmpty());
  EXPECT_TRUE(fichero().isEmpty());  // nothing charged, no file
  EXPECT_EQ(marcas().last(), "1024R0:--");
}

TEST_F(Remesas, ARefusedRemittanceWritesAndMarksNothing) {
  const auto antes = rows("FACTURAC");
  struct Caso {
    const char* nombre;
    std::function<void(PeticionRemesa&)> cambia;
    const char* mensaje;
  };
  const std::vector<Caso> casos = {
      {"no due date", [](PeticionRemesa& r) { r.Vencimiento = {}; },
       "Datos de Cabeceras imcompletos"},
      {"two-character suffix", [](PeticionRemesa& r) { r.Datos.OSufijo = "01"; },
       "ERROR en Cabecera Ordenante: 163 caract."},
      {"folder missing", [](PeticionRemesa& r) { r.Fichero = r.CarpetaDatos + "/NO/X.TXT"; },
       nullptr},
  };
  for (const Caso& c : casos) {
    PeticionRemesa pet = peticion();
    c.cambia(pet);
    const ResultadoRemesa r = HazRemesa(pet);
    EXPECT_FALSE(r.Error.isEmpty()) << c.nombre;
    if (c.mensaje) {
      EXPECT_EQ(r.Error, QString::fromUtf8(c.mensaje)) << c.nombre;
    }
    EXPECT_EQ(rows("FACTURAC"), antes) << c.nombre;
    EXPECT_TRUE(fichero().isEmpty()) << c.nombre;
  }
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 0);
}

// Something at the workstation's key that is no key (a key cut short, a folder) stops the
// remittance before it writes or marks anything, telling which file was set aside, that a
// remittance left unfinished waits for the SUPERVISOR, and to do it again: its plan is never
// sealed under a key made in silence. Made again, it is the whole remittance, under a new key.
TEST_F(Remesas, WhatIsNoKeyAtTheKeysNameStopsTheRemittanceBeforeAnythingAndIsTold) {
  const QString llave = QDir(p.PathTerminal).filePath("TAVCORREO.KEY");
  const QStringList antes = marcas();
  const struct {
    const char* caso;
    std::function<bool()> planta;
  } casos[] = {
      {"a key cut short",
       [&] {
         QFile f(llave);
         return f.open(QIODevice::WriteOnly) && f.write("0123abcd\n") == 9;
       }},
      {"a folder", [&] { return QDir().mkpath(llave + "/dentro"); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(c.planta());
    try {
      HazRemesa(peticion());
      ADD_FAILURE() << "the remittance was made";
    } catch (const tav::core::UserError& e) {
      const QString& dicho = e.message();
      EXPECT_TRUE(dicho.contains(QDir::toNativeSeparators(llave) + ",") &&
                  dicho.contains(QDir::toNativeSeparators(llave + ".APARTADO")) &&
                  dicho.contains("SUPERVISOR") && dicho.contains("vuelva a hacerlo"))
          << dicho.toStdString();
    }
    EXPECT_EQ(marcas(), antes);
    EXPECT_TRUE(fichero().isEmpty());
    EXPECT_TRUE(QDir(p.PathTerminal).entryList({"TmpReme*"}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(llave) || QFileInfo(llave).isSymLink());
    // Kept as it was for a person to look at; taken away before the next case.
    const QString apartado = llave + ".APARTADO";
    QFile quedo(apartado);
    EXPECT_TRUE(QFileInfo(apartado).isDir()
                    ? QFileInfo::exists(apartado + "/dentro")
                    : quedo.open(QIODevice::ReadOnly) && quedo.readAll() == "0123abcd\n");
    ASSERT_TRUE(QFile::remove(apartado) || QDir(apartado).removeRecursively());
  }
  const ResultadoRemesa r = HazRemesa(peticion());
  ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
  EXPECT_EQ(r.Cargos, 2);
  EXPECT_EQ(marcas(),
            QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-", "1023M1:S-"}));
  EXPECT_EQ(rows("REMESAS").size(), 4);  // its row and its three marks, nothing of the others
  EXPECT_TRUE(tav::common::LlavePuesto(p.PathTerminal).has_value());
}

// A kill once the remittance is recorded: before the file, before the marks, half-way through
// them. The next start finishes it, and the result is the uncut one.
TEST_F(Remesas, AKillPartWayIsFinishedAtTheNextStart) {
  registrarTrabajosRemesa(p.Formularios);
  ASSERT_TRUE(HazRemesa(peticion()).Error.isEmpty());
  const QStringList marcasEnteras = marcas();
  const QByteArray ficheroEntero = fichero();
  const auto remesas = rows("REMESAS");
  ASSERT_EQ(remesas.size(), 4);  // the remittance's own row and its three marks

  for (int paso : {1, 2, 3}) {
    ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
    QFile::remove(QDir(p.PathDatos).filePath("TAV32n19.TXT"));
    PeticionRemesa pet = peticion();
    pet.Corte = [paso](int n) {
      if (n == paso) throw std::runtime_error("muerto");
    };
    EXPECT_ANY_THROW(HazRemesa(pet)) << paso;
    EXPECT_FALSE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty()) << paso;
    if (paso < 3) {
      EXPECT_NE(marcas(), marcasEnteras) << paso;
    }

    EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty()) << paso;
    EXPECT_EQ(marcas(), marcasEnteras) << paso;
    EXPECT_EQ(fichero(), ficheroEntero) << paso;
    // Its marks are remembered once, so that cancelling finds each of them.
    EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3) << paso;
  }
}

// Killed once recorded, and another workstation remits before any start-up: the remittance cut
// short is carried out first, and its months are not charged a second time.
TEST_F(Remesas, ARemittanceCutShortIsCarriedOutBeforeTheNextOneCharges) {
  registrarTrabajosRemesa(p.Formularios);
  PeticionRemesa pet = peticion();
  pet.Corte = [](int paso) {
    if (paso == 1) throw std::runtime_error("muerto");
  };
  EXPECT_ANY_THROW(HazRemesa(pet));
  EXPECT_EQ(HazRemesa(peticion()).Cargos, 0);
  EXPECT_EQ(registros().size(), 10);
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);
  EXPECT_EQ(rows("REMESAS").size(), 4);
  // The next start finds the work done.
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_EQ(rows("REMESAS").size(), 4);
}

}  // namespace

namespace {

QByteArray leido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plan as whoever writes the data folder could put there: the file it names and its bytes,
// and a mark of a cash payer's line (1016A1, record 3) that no remittance sets.
QByteArray planPlantado(int numero, const QString& fichero) {
  return QStringLiteral(
             "{\"numero\":%1,\"mes\":10,\"concepto\":0,\"fichero\":\"%2\","
             "\"bytes\":\"%3\",\"marcas\":[[3,\"1016A1\",2,6]]}")
      .arg(numero)
      .arg(fichero, QString::fromLatin1(QByteArray("plantado\n").toBase64()))
      .toUtf8();
}

void escribe(const QString& ruta, const QByteArray& bytes) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// A plan in the data folder says which file to write and with what; every workstation writes that
// folder. None that this workstation did not seal is carried out, by a remittance or at start-up,
// and nothing of it is done: no file where it points, no mark, no row of REMESAS.
TEST_F(Remesas, APlantedOrAlteredPlanIsNeverCarriedOut) {
  registrarTrabajosRemesa(p.Formularios);
  QTemporaryDir fuera;  // outside the installation
  const QDir datos(p.PathDatos);
  const QString configur = QDir(p.PathTerminal).filePath("CONFIGUR.DBF");
  escribe(configur, "configuracion del puesto");
  const QString enlace = datos.filePath("ENLACE.TXT");
  ASSERT_TRUE(QFile::link(fuera.filePath("por-el-enlace"), enlace));  // to nothing yet
  const auto conTrabajo = [&](int numero) {
    tav::common::TrabajoPendiente t(p.PathDatos, "Remesa", {QString::number(numero)});
  };  // left unfinished: a record as a kill leaves it

  // Without its record, a plan naming a place outside: the next ordinary remittance charges as
  // ever and carries out nothing of it.
  escribe(datos.filePath("REMESA000007.PLN"), planPlantado(7, fuera.filePath("sin-trabajo")));
  const auto antes = rows("FACTURAC");
  const ResultadoRemesa r = HazRemesa(peticion());
  ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
  EXPECT_EQ(r.Cargos, 2);
  EXPECT_EQ(marcas(),
            QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-", "1023M1:S-"}));
  ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
  QFile::remove(datos.filePath("TAV32n19.TXT"));
  ASSERT_EQ(rows("FACTURAC"), antes);

  // With a record, planted plans of every kind: set aside at start-up, nothing done.
  const struct {
    const char* caso;
    int numero;
    QByteArray plan;
  } casos[] = {
      {"enlace del curso a un sitio que aún no existe", 80, planPlantado(80, enlace)},
      {"configuración del puesto", 90, planPlantado(90, configur)},
      {"sello inventado", 100,
       "TAV32-REMESA-2 0011223344556677 " + QByteArray(64, '0') + "\n" +
           planPlantado(100, fuera.filePath("sellado"))},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    escribe(datos.filePath(QStringLiteral("REMESA%1.PLN").arg(c.numero, 6, 10, QLatin1Char('0'))),
            c.plan);
    conTrabajo(c.numero);
    // A remittance before the next start does not carry it out. A plan that is not one sets it
    // aside, says so and charges; one sealed under another key stops it, naming the remittance.
    const ResultadoRemesa r = HazRemesa(peticion());
    if (c.numero == 100) {
      EXPECT_EQ(r.PendienteDeOtroPuesto, 100);
      EXPECT_TRUE(r.Error.contains("nº 100")) << r.Error.toStdString();
      EXPECT_EQ(r.Cargos, 0);
    } else {
      ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
      EXPECT_EQ(r.Cargos, 2);
      ASSERT_EQ(r.Avisos.size(), 1);
      EXPECT_TRUE(r.Avisos[0].contains(QStringLiteral("remesa nº %1").arg(c.numero)))
          << r.Avisos[0].toStdString();
      EXPECT_TRUE(ResumenRemesa(peticion(), r, p.Raiz).startsWith(r.Avisos[0]));
      EXPECT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
      QFile::remove(datos.filePath("TAV32n19.TXT"));
      // The next start tells it again, once.
      EXPECT_EQ(tav::common::CompletaTrabajosPendientes(p).count(r.Avisos[0]), 1);
    }
    tav::common::CompletaTrabajosPendientes(p);
  }
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("por-el-enlace")));
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("sin-trabajo")));
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("sellado")));
  EXPECT_TRUE(QFileInfo(enlace).isSymLink());
  EXPECT_EQ(leido(configur), "configuracion del puesto");
  EXPECT_EQ(rows("FACTURAC"), antes);
  for (const QVariantMap& f : rows("REMESAS")) EXPECT_TRUE(f["ANULADA"].toBool());
  // Set aside for a person, but for the one sealed under a key that is not this workstation's,
  // which waits for its workstation.
  EXPECT_EQ(
      QDir(tav::common::CarpetaTrabajosPendientes(p.PathDatos)).entryList({"*.RECHAZADO"}).size(),
      2);
  EXPECT_EQ(tav::common::TrabajosAbandonados(p.PathDatos).size(), 1);
}

// A plan this workstation sealed and then altered (its file pointed elsewhere) is refused and set
// aside at the next start; the remittance it held is not half made.
TEST_F(Remesas, APlanAlteredAfterItWasSealedIsSetAsideUndone) {
  registrarTrabajosRemesa(p.Formularios);
  QTemporaryDir fuera;
  PeticionRemesa pet = peticion();
  pet.Corte = [](int paso) {
    if (paso == 1) throw std::runtime_error("muerto");
  };
  const auto antes = rows("FACTURAC");
  EXPECT_ANY_THROW(HazRemesa(pet));
  const QString plan = QDir(p.PathDatos).filePath("REMESA000001.PLN");
  QByteArray texto = leido(plan);
  ASSERT_TRUE(texto.contains("TAV32n19.TXT"));
  texto.replace(QFile::encodeName(QDir(p.PathDatos).filePath("TAV32n19.TXT")),
                QFile::encodeName(fuera.filePath("desviado")));
  escribe(plan, texto);

  const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
  ASSERT_EQ(informe.size(), 1);
  EXPECT_TRUE(informe[0].contains(".RECHAZADO")) << informe[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("desviado")));
  EXPECT_FALSE(QFileInfo::exists(QDir(p.PathDatos).filePath("TAV32n19.TXT")));
  EXPECT_EQ(rows("FACTURAC"), antes);
  EXPECT_TRUE(rows("REMESAS").isEmpty());
  // The office remits the month anew.
  EXPECT_EQ(HazRemesa(peticion()).Cargos, 2);
}

// Killed once recorded, the remittance is finished by the workstation that made it, whichever
// other workstation starts first; meanwhile no other remittance charges the month again. A link
// put at the bank file's name in between is replaced, not written through.
TEST_F(Remesas, ARemittanceCutShortIsFinishedByItsWorkstationAndNeverThroughALink) {
  registrarTrabajosRemesa(p.Formularios);
  ASSERT_TRUE(HazRemesa(peticion()).Error.isEmpty());
  const QStringList marcasEnteras = marcas();
  const QByteArray ficheroEntero = fichero();
  ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
  const QString banco = QDir(p.PathDatos).filePath("TAV32n19.TXT");
  QFile::remove(banco);
  const QStringList sinMarcas = marcas();

  PeticionRemesa pet = peticion();
  pet.Corte = [](int paso) {
    if (paso == 1) throw std::runtime_error("muerto");
  };
  EXPECT_ANY_THROW(HazRemesa(pet));
  QTemporaryDir fuera;
  ASSERT_TRUE(QFile::link(fuera.filePath("por-el-enlace"), banco));

  // Another workstation (a key of its own) starts, and remits: neither does the work.
  QTemporaryDir otroPuesto;
  const QString propio = p.PathTerminal;
  p.PathTerminal = otroPuesto.path();
  const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
  ASSERT_EQ(informe.size(), 1);
  EXPECT_TRUE(informe[0].contains("otro puesto")) << informe[0].toStdString();
  PeticionRemesa otra = peticion();
  otra.CarpetaPuesto = otroPuesto.path();
  const ResultadoRemesa rehusada = HazRemesa(otra);
  EXPECT_EQ(rehusada.PendienteDeOtroPuesto, 2);
  EXPECT_TRUE(rehusada.Error.contains("nº 2")) << rehusada.Error.toStdString();
  EXPECT_EQ(rehusada.Cargos, 0);
  EXPECT_EQ(marcas(), sinMarcas);

  // Its own workstation starts: the remittance is made whole, its file where it belongs.
  p.PathTerminal = propio;
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_EQ(marcas(), marcasEnteras);
  EXPECT_FALSE(QFileInfo(banco).isSymLink());
  EXPECT_EQ(fichero(), ficheroEntero);
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("por-el-enlace")));

  // A link at the name asked for in a live run is replaced likewise.
  ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
  QFile::remove(banco);
  ASSERT_TRUE(QFile::link(fuera.filePath("por-el-enlace"), banco));
  EXPECT_EQ(HazRemesa(peticion()).Cargos, 2);
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("por-el-enlace")));
  EXPECT_EQ(fichero(), ficheroEntero);
}

// What the office is told of a file found at the name asked for is one line, and true: nothing
// when no file was there; a cancelled remittance's file replaced, named; a file of a remittance in
// force kept, naming it and the file written instead; and, when that other name held a cancelled
// remittance's file, both in the same line. October's canteen is remitted after each case's
// remittances.
TEST_F(Remesas, TheSummarySaysInOneLineWhatWasDoneToAFileAlreadyThere) {
  const QDir datos(p.PathDatos);
  const QString c = QStringLiteral("C:\\TAVDATOS\\C2025\\");
  const QString conservado =
      QString::fromUtf8("El fichero %1TAV32n19.TXT ya existía y se ha conservado (solo se sustituye "
                        "el de una remesa anulada): esta remesa se ha escrito en %1TAV32n19_2.TXT")
          .arg(c);
  const auto remesa = [&](int concepto) { ASSERT_GT(HazRemesa(peticion(10, concepto)).Cargos, 0); };
  const struct {
    const char* caso;
    std::function<void()> antes;
    const char* fichero;  // where the canteen's remittance goes
    QStringList dicho;    // what is said of the files
  } casos[] = {
      {"ningún fichero", [] {}, "TAV32n19.TXT", {}},
      {"el de una remesa anulada",
       [&] {
         remesa(3);
         ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 3), 2);
       },
       "TAV32n19.TXT",
       {QString::fromUtf8("Se ha sustituido el fichero %1TAV32n19.TXT, que era de una remesa "
                          "anulada.")
            .arg(c)}},
      {"el de una remesa en vigor", [&] { remesa(2); }, "TAV32n19_2.TXT", {conservado + '.'}},
      {"el de una remesa en vigor, y con el otro nombre el de una anulada",
       [&] {
         remesa(2);
         remesa(3);
         ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 3), 2);
       },
       "TAV32n19_2.TXT",
       {conservado + QString::fromUtf8(", sustituyendo el de una remesa anulada que había con ese "
                                       "nombre.")}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    caso.antes();
    ASSERT_FALSE(HasFatalFailure());
    const PeticionRemesa pet = peticion(10, 3);
    const ResultadoRemesa r = HazRemesa(pet);
    ASSERT_EQ(r.Cargos, 2);
    EXPECT_EQ(r.Fichero, datos.filePath(caso.fichero));
    // The lines between the bank file's and the listing's.
    const QStringList lineas = ResumenRemesa(pet, r, p.Raiz).split(u'\n');
    const qsizetype banco =
        lineas.indexOf(QStringLiteral("Fichero para el banco: ") + c + caso.fichero);
    ASSERT_GE(banco, 0) << lineas.join(u'\n').toStdString();
    ASSERT_TRUE(lineas.last().startsWith("Para imprimir el listado"));
    EXPECT_EQ(lineas.mid(banco + 1, lineas.size() - banco - 2), caso.dicho);
    // Back as it was for the next case.
    ASSERT_GT(AnulaRemesas(p.PathDatos, 10, 0), 0);
    for (const QString& f : datos.entryList({"TAV32n19*"}, QDir::Files))
      QFile::remove(datos.filePath(f));
  }
}

// Before cancelling, the office is asked naming the month, the concept and each remittance whose
// marks go, with its date, its bank file and how many months.
TEST_F(Remesas, TheCancelQuestionNamesTheMonthAndEachRemittance) {
  ASSERT_EQ(HazRemesa(peticion(10, 2)).Numero, 1);
  ASSERT_EQ(HazRemesa(peticion(10, 3)).Numero, 2);
  const QString hoy = tav::core::formatDate(QDate::currentDate());
  const QString seguro = QString::fromUtf8(
      "¿Está Seguro que desea Anular la/s Remesa/s del Mes y Concepto/s seleccionado/s , "
      "realizada/s Anteriormente ?\n\n");
  EXPECT_EQ(PreguntaAnulacion(p.PathDatos, 10, 0, p.Raiz),
            seguro + QString::fromUtf8("Se anularán las remesas de octubre:\n"
                                       "- Remesa nº 1, hecha el %1, fichero "
                                       "C:\\TAVDATOS\\C2025\\TAV32n19.TXT: 1 mes.\n"
                                       "- Remesa nº 2, hecha el %1, fichero "
                                       "C:\\TAVDATOS\\C2025\\TAV32n19_2.TXT: 2 meses.\n\n"
                                       "Se desmarcarán 3 meses cobrados por remesa.")
                         .arg(hoy));
  EXPECT_EQ(PreguntaAnulacion(p.PathDatos, 10, 2, p.Raiz),
            seguro + QString::fromUtf8("Se anulará la remesa de octubre (Transporte):\n"
                                       "- Remesa nº 1, hecha el %1, fichero "
                                       "C:\\TAVDATOS\\C2025\\TAV32n19.TXT: 1 mes.\n\n"
                                       "Se desmarcará 1 mes cobrado por remesa.")
                         .arg(hoy));
  ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
  EXPECT_EQ(PreguntaAnulacion(p.PathDatos, 10, 0, p.Raiz),
            QString::fromUtf8("No hay remesas de octubre que anular: ningún mes está marcado como "
                              "cobrado por remesa."));
}

// What marking the months costs, counted rather than timed, so that a run grown dearer is seen
// without a clock: each month marked costs three writes (its row of REMESAS written, then dated,
// and its line's mark) and two lock calls (its line locked and let go); the remittance's rows,
// appended together, are locked and let go as one run whatever their count.
// Counted as the difference between two remittances of the same payers, one month each and then
// two, so that what a run costs whatever its months drops out.
TEST_F(Remesas, EachMonthMarkedCostsThreeWritesAndTwoLockCalls) {
  constexpr int kPagadores = 60;
  for (int i = 0; i < kPagadores; ++i) {
    const QByteArray exped = QByteArray::number(200 + i);
    const QByteArray dni = QByteArray::number(50000000 + i) + 'E';
    alumno(exped.constData(), "PEREZ", "GIL", "EVA");
    pagador(exped.constData(), 1, dni.constData(), "ROSA GIL", true, "2100", "0002", "34",
            "0000000002");
    linea(exped.constData(), 2, "R1", "RUTA NORTE", 30.00, "1", false);
    linea(exped.constData(), 3, "M1", "COMEDOR MEDIODIA", 90.00, "1", false);
    linea(exped.constData(), 6, "A1", "AJEDREZ", 20.00, "1", false);
  }
  struct Coste {
    int marcas;
    std::uint64_t escrituras, bloqueos;
  };
  const auto coste = [&](int mes, int concepto) {
    const tav::dbf::io::CallCounts antes = tav::dbf::io::callCounts();
    const ResultadoRemesa r = HazRemesa(peticion(mes, concepto));
    const tav::dbf::io::CallCounts despues = tav::dbf::io::callCounts();
    return Coste{r.Marcas, despues.writes - antes.writes, despues.locks - antes.locks};
  };
  ASSERT_GT(coste(11, 0).marcas, 0);  // November first: the tables and their journals made
  const Coste una = coste(10, 2);     // October's route: one month of each payer
  const Coste dos = coste(10, 0);     // the rest of October: the canteen and the activity
  ASSERT_EQ(una.marcas, kPagadores + 1);
  ASSERT_EQ(dos.marcas, 2 * kPagadores + 2);
  const double meses = dos.marcas - una.marcas;
  const double escrituras = double(dos.escrituras - una.escrituras) / meses;
  const double bloqueos = double(dos.bloqueos - una.bloqueos) / meses;
  std::printf("[ coste   ] per month marked: %.2f writes, %.2f lock calls\n", escrituras, bloqueos);
  EXPECT_LE(escrituras, 3.1);
  EXPECT_LE(bloqueos, 2.1);
}

// The gauges of a remittance and of a cancelling end full, not one step short.
TEST_F(Remesas, TheGaugesEndFull) {
  QList<std::pair<int, int>> pasos;
  PeticionRemesa pet = peticion();
  pet.Avance = [&](int hechos, int total) { pasos.append({hechos, total}); };
  ASSERT_EQ(HazRemesa(pet).Cargos, 2);
  ASSERT_FALSE(pasos.isEmpty());
  EXPECT_EQ(pasos.last(), std::make_pair(3, 3));  // the three payers walked
  pasos.clear();
  ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0,
                         [&](int hechos, int total) {
                           pasos.append({hechos, total});
                         }),
            3);
  ASSERT_FALSE(pasos.isEmpty());
  EXPECT_EQ(pasos.last().first, pasos.last().second);
  EXPECT_GT(pasos.last().second, 0);
}

namespace {

// Runs `trabajo` in a child process, as another run of the program; returns its exit code, or
// minus the signal that ended it.
int enOtroProceso(const std::function<void()>& trabajo) {
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    try {
      trabajo();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  return WIFSIGNALED(estado) ? -WTERMSIG(estado) : WEXITSTATUS(estado);
}

// Every file of the installation but the pending work's own (records, their locks, plans), with
// its bytes: what a start that carries out nothing must leave as it was.
std::map<QString, QByteArray> instalacion(const QString& raiz) {
  std::map<QString, QByteArray> out;
  QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (f.contains("/PENDIENTE/") || f.endsWith(".LCK") || f.endsWith(".PLN") ||
        f.endsWith(".APARTADO"))
      continue;
    out[QDir(raiz).relativeFilePath(f)] = leido(f);
  }
  return out;
}

// The files made, removed or changed between two looks at the installation.
QStringList cambios(const std::map<QString, QByteArray>& antes,
                    const std::map<QString, QByteArray>& despues) {
  QStringList out;
  for (const auto& [f, bytes] : antes)
    if (!despues.count(f) || despues.at(f) != bytes) out << f;
  for (const auto& [f, bytes] : despues)
    if (!antes.count(f)) out << f;
  return out;
}

}  // namespace

// A watcher of the data folder copies a remittance's plan and record while it runs, and puts them
// back later, after the remittance was finished: cancelled and followed by another into the same
// bank file, or sent and its file removed. The start that meets the copy carries out none of it:
// no bank file written back, no row of REMESAS back in force, no mark; the cancelled one is set
// aside and told, naming the remittance. Planted again, the same; the office's remittances go on.
TEST_F(Remesas, APlanPutBackAfterItsRemittanceWasFinishedIsNeverCarriedOutAgain) {
  registrarTrabajosRemesa(p.Formularios);
  const QDir datos(p.PathDatos);
  const QDir pendiente(tav::common::CarpetaTrabajosPendientes(p.PathDatos));
  struct Caso {
    const char* caso;
    int mes;
    bool anulada;  // cancelled, and another remittance written into its file
  };
  const Caso casos[] = {{"anulada y sustituida", 10, true}, {"terminada y enviada", 11, false}};
  constexpr int kPlantados = 2;
  int numero = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    // The remittance, by another run of the program, watched while its work is recorded.
    QTemporaryDir copia;
    PeticionRemesa pet = peticion(c.mes);
    pet.Corte = [&](int paso) {
      if (paso != 1) return;
      for (const QString& f : datos.entryList({"REMESA*.PLN"}, QDir::Files))
        QFile::copy(datos.filePath(f), copia.filePath(f));
      for (const QString& f : pendiente.entryList({"*.PND"}, QDir::Files))
        QFile::copy(pendiente.filePath(f), copia.filePath(f));
    };
    ASSERT_TRUE(datos.entryList({"REMESA*.PLN"}, QDir::Files).isEmpty());
    ASSERT_EQ(enOtroProceso([&] {
                if (!HazRemesa(pet).Error.isEmpty()) ::_exit(1);
              }),
              0);
    ++numero;
    ASSERT_EQ(QDir(copia.path()).entryList(QDir::Files).size(), 2);
    if (c.anulada) {
      ASSERT_EQ(AnulaRemesas(p.PathDatos, c.mes, 0), 3);
      const ResultadoRemesa otra = HazRemesa(peticion(c.mes, 3));  // the canteen only
      ASSERT_EQ(otra.Sustituido, datos.filePath("TAV32n19.TXT"));
      ++numero;
    } else {
      QFile::remove(datos.filePath("TAV32n19.TXT"));
    }
    const auto antes = instalacion(p.Raiz.root());
    const QStringList remesas = filasRemesas();

    for (int vez = 0; vez < kPlantados; ++vez) {
      SCOPED_TRACE(vez);
      for (const QString& f : QDir(copia.path()).entryList(QDir::Files)) {
        const QString destino = f.endsWith(".PLN") ? datos.filePath(f) : pendiente.filePath(f);
        QFile::remove(destino);
        ASSERT_TRUE(QFile::copy(copia.filePath(f), destino));
      }
      const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
      if (c.anulada) {
        EXPECT_EQ(informe.size(), 1) << informe.join('\n').toStdString();
        EXPECT_TRUE(informe.value(0).contains(
            QStringLiteral("la remesa nº %1 ya está anulada").arg(numero - 1)))
            << informe.value(0).toStdString();
      } else {
        EXPECT_TRUE(informe.isEmpty()) << informe.join('\n').toStdString();
      }
      EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
      EXPECT_EQ(cambios(antes, instalacion(p.Raiz.root())), QStringList());
      EXPECT_EQ(filasRemesas(), remesas);
    }
    // Nothing left blocked: the month's remittance runs and finds nothing more to charge.
    const ResultadoRemesa despues = HazRemesa(peticion(c.mes));
    EXPECT_TRUE(despues.Error.isEmpty()) << despues.Error.toStdString();
    EXPECT_EQ(despues.Cargos, c.anulada ? 1 : 0);  // the cancelled months not of the canteen
  }
}

// Workstation A is killed inside its remittance (before its file, before its marks, half-way
// through them), and then reinstalled: its folder, and the key that sealed the plan, are gone.
// Workstation B is refused at every start and every remittance, and nothing is done, until the
// office sets the remittance aside: then what A had marked is cleared, its rows are cancelled,
// and B's remittance is the whole one.
TEST_F(Remesas, ARemittanceOfAWorkstationThatIsGoneIsSetAsideByTheOfficeAndNothingStaysHalfDone) {
  registrarTrabajosRemesa(p.Formularios);
  ASSERT_TRUE(HazRemesa(peticion()).Error.isEmpty());
  const QStringList marcasEnteras = marcas();
  const QByteArray ficheroEntero = fichero();
  ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
  QFile::remove(QDir(p.PathDatos).filePath("TAV32n19.TXT"));
  const QStringList sinMarcas = marcas();
  constexpr int kArranques = 3;

  for (int paso : {1, 2, 3}) {
    SCOPED_TRACE(paso);
    const QString puestoA = QDir(p.Raiz.root()).filePath("PUESTO_A");
    ASSERT_TRUE(QDir().mkpath(puestoA));
    PeticionRemesa pet = peticion();
    pet.CarpetaPuesto = puestoA;
    pet.Corte = [paso](int n) {
      if (n == paso) ::raise(SIGKILL);
    };
    int numero = 1;
    for (const QVariantMap& f : rows("REMESAS")) numero = std::max(numero, f["NUMERO"].toInt() + 1);
    ASSERT_EQ(enOtroProceso([&] { HazRemesa(pet); }), -SIGKILL);
    ASSERT_TRUE(QDir(puestoA).removeRecursively());
    const QStringList cortadas = marcas();
    EXPECT_EQ(cortadas != sinMarcas, paso == 3);

    for (int arranque = 0; arranque < kArranques; ++arranque) {
      const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
      ASSERT_EQ(informe.size(), 1);
      EXPECT_TRUE(informe[0].contains(
          QStringLiteral("La remesa nº %1 se empezó en otro puesto").arg(numero)))
          << informe[0].toStdString();
      const ResultadoRemesa rehusada = HazRemesa(peticion());
      EXPECT_EQ(rehusada.PendienteDeOtroPuesto, numero);
      EXPECT_EQ(rehusada.Cargos, 0);
      EXPECT_EQ(marcas(), cortadas);
    }

    // The question says what is lost, and what was marked already.
    const QString pregunta = PreguntaApartarRemesa(p.PathDatos, numero);
    EXPECT_TRUE(pregunta.contains(QStringLiteral("¿Desea apartar la remesa nº %1?").arg(numero)));
    EXPECT_TRUE(pregunta.contains("no se escribirá su fichero para el banco"));
    EXPECT_EQ(pregunta.contains("Ya había marcado"), paso == 3) << pregunta.toStdString();
    // Kept, as a watcher of the folder would, to be put back once the office has set it aside.
    QTemporaryDir copia;
    const QDir pendiente(tav::common::CarpetaTrabajosPendientes(p.PathDatos));
    const QString plan = QStringLiteral("REMESA%1.PLN").arg(numero, 6, 10, QLatin1Char('0'));
    const QString registro = pendiente.entryList({"*.PND"}).value(0);
    ASSERT_TRUE(QFile::copy(QDir(p.PathDatos).filePath(plan), copia.filePath(plan)));
    ASSERT_TRUE(QFile::copy(pendiente.filePath(registro), copia.filePath(registro)));

    const QString dicho = ApartaRemesaPendiente(p.PathDatos, numero, "SUPERVISOR");
    EXPECT_TRUE(dicho.contains(".RECHAZADO")) << dicho.toStdString();
    EXPECT_EQ(marcas(), sinMarcas);
    for (const QVariantMap& f : rows("REMESAS")) EXPECT_TRUE(f["ANULADA"].toBool());
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
    // The next start tells it once; set aside twice, nothing more is done.
    EXPECT_EQ(tav::common::CompletaTrabajosPendientes(p).filter(".RECHAZADO").size(), 1);
    EXPECT_TRUE(
        ApartaRemesaPendiente(p.PathDatos, numero, "SUPERVISOR").contains("ya no está pendiente"));

    const ResultadoRemesa r = HazRemesa(peticion());
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_EQ(r.Cargos, 2);
    EXPECT_EQ(marcas(), marcasEnteras);
    EXPECT_EQ(fichero(), ficheroEntero);
    EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);

    // Put back, A's plan is set aside at once: it neither blocks again nor undoes B's remittance.
    ASSERT_TRUE(QFile::copy(copia.filePath(plan), QDir(p.PathDatos).filePath(plan)));
    ASSERT_TRUE(QFile::copy(copia.filePath(registro), pendiente.filePath(registro)));
    const QStringList vuelta = tav::common::CompletaTrabajosPendientes(p);
    EXPECT_EQ(
        vuelta.filter(QStringLiteral("la remesa nº %1 la apartó el SUPERVISOR").arg(numero)).size(),
        1)
        << vuelta.join('\n').toStdString();
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
    EXPECT_EQ(marcas(), marcasEnteras);
    EXPECT_EQ(fichero(), ficheroEntero);
    EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);
    ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
    QFile::remove(QDir(p.PathDatos).filePath("TAV32n19.TXT"));
  }
}

// The remittance the SUPERVISOR set aside at another workstation (cut before its bank file,
// after it, half-way through its marks) stays so, though the workstation that sealed its plan is
// still there: the office makes the month again, and a copy of the plan with its record, put back,
// is set aside and told at that workstation's next start. Nothing of it comes back: no row of it
// in force, no mark, and every file (the new remittance's bank file first) as it was.
TEST_F(Remesas, ARemittanceSetAsideIsNeverCarriedOutEvenByTheWorkstationThatSealedIt) {
  registrarTrabajosRemesa(p.Formularios);
  const QDir datos(p.PathDatos);
  const QDir pendientes(tav::common::CarpetaTrabajosPendientes(p.PathDatos));
  QTemporaryDir otroPuesto;
  PeticionRemesa otra = peticion();
  otra.CarpetaPuesto = otroPuesto.path();
  otra.Vencimiento = QDate(2026, 10, 20);  // made again later: its file differs from the first's
  const QStringList sinMarcas = marcas();

  for (int paso : {1, 2, 3}) {
    SCOPED_TRACE(paso);
    PeticionRemesa pet = peticion();
    pet.Corte = [paso](int n) {
      if (n == paso) throw std::runtime_error("muerto");
    };
    EXPECT_ANY_THROW(HazRemesa(pet));
    QTemporaryDir copia;  // kept by a watcher of the folder
    for (const QString& f : datos.entryList({"REMESA*.PLN"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(datos.filePath(f), copia.filePath(f)));
    for (const QString& f : pendientes.entryList({"*.PND"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(pendientes.filePath(f), copia.filePath(f)));
    ASSERT_EQ(QDir(copia.path()).entryList(QDir::Files).size(), 2);

    const int numero = HazRemesa(otra).PendienteDeOtroPuesto;
    ASSERT_GT(numero, 0);
    ASSERT_FALSE(ApartaRemesaPendiente(p.PathDatos, numero, "SUPERVISOR").isEmpty());
    ASSERT_EQ(marcas(), sinMarcas);
    const ResultadoRemesa nueva = HazRemesa(otra);
    ASSERT_EQ(nueva.Numero, numero + 1);
    ASSERT_EQ(nueva.Cargos, 2);
    const auto antes = instalacion(p.Raiz.root());
    const QStringList filas = filasRemesas();

    for (const QString& f : QDir(copia.path()).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(copia.filePath(f),
                              f.endsWith(".PLN") ? datos.filePath(f) : pendientes.filePath(f)));
    const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
    const QStringList rehusado = informe.filter(
        QStringLiteral("la remesa nº %1 la apartó el SUPERVISOR: no se vuelve a hacer")
            .arg(numero));
    EXPECT_EQ(rehusado.size(), 1) << informe.join('\n').toStdString();
    EXPECT_TRUE(rehusado.value(0).contains(".RECHAZADO")) << rehusado.value(0).toStdString();
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
    EXPECT_TRUE(datos.entryList({"REMESA*.PLN"}, QDir::Files).isEmpty());
    EXPECT_EQ(filasRemesas(), filas);
    EXPECT_EQ(cambios(antes, instalacion(p.Raiz.root())), QStringList());
    EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);  // the new remittance's, and no other

    ASSERT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 3);
    for (const QString& f : datos.entryList({"TAV32n19*"}, QDir::Files))
      QFile::remove(datos.filePath(f));
  }
}

// Cut half-way through its marks, the remittance has marked 101's canteen and not yet 101's
// route nor 102's canteen; 102's canteen is then paid by hand at the counter. Whether the
// SUPERVISOR sets the remittance aside, or its workstation finishes it and the office cancels
// it, only the months the remittance marked itself are counted and cleared: the month paid by
// hand stays paid.
TEST_F(Remesas, OnlyTheMarksTheRemittanceSetItselfAreClearedNeverAMonthPaidByHand) {
  registrarTrabajosRemesa(p.Formularios);
  for (const bool apartada : {true, false}) {
    SCOPED_TRACE(apartada ? "apartada" : "terminada y anulada");
    PeticionRemesa pet = peticion();
    pet.Corte = [](int n) {
      if (n == 3) throw std::runtime_error("muerto");
    };
    EXPECT_ANY_THROW(HazRemesa(pet));
    const int numero = pendiente();
    ASSERT_GT(numero, 0);
    ASSERT_EQ(marcas(),
              QStringList({"1013M1:S-", "1012R1:--", "1016A1:--", "1021E1:S-", "1023M1:--"}));
    pagaAMano(5, true);  // 1023M1

    if (apartada) {
      const QString pregunta = PreguntaApartarRemesa(p.PathDatos, numero);
      EXPECT_TRUE(pregunta.contains("Ya había marcado 1 mes como cobrado: se desmarcará."))
          << pregunta.toStdString();
      ApartaRemesaPendiente(p.PathDatos, numero, "SUPERVISOR");
      EXPECT_EQ(marcas(),
                QStringList({"1013M1:--", "1012R1:--", "1016A1:--", "1021E1:S-", "1023M1:S-"}));
    } else {
      tav::common::CompletaTrabajosPendientes(p);  // its workstation's next start
      ASSERT_EQ(pendiente(), 0);
      ASSERT_EQ(marcas(),
                QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-", "1023M1:S-"}));
      EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 2);
      EXPECT_TRUE(PreguntaAnulacion(p.PathDatos, 10, 0, p.Raiz)
                      .endsWith("Se desmarcarán 2 meses cobrados por remesa."));
      EXPECT_EQ(AnulaRemesas(p.PathDatos, 10, 0), 2);
      EXPECT_EQ(marcas(),
                QStringList({"1013M1:--", "1012R1:--", "1016A1:--", "1021E1:S-", "1023M1:S-"}));
    }
    pagaAMano(5, false);
    QFile::remove(QDir(p.PathDatos).filePath("TAV32n19.TXT"));
  }
}

// Only the supervisor, named exactly as the login names him, may set a remittance aside; the
// function itself refuses anybody else, and nothing is cleared or renamed. Cancelling the month,
// which any user of billing may do, does not give the remittance up either: a remittance still
// pending is left as it is, and the office is told who may set it aside, while the finished one
// beside it is cancelled. Its workstation then finishes it whole.
TEST_F(Remesas, OnlyTheSupervisorGivesUpAPendingRemittanceNeitherAnotherUserNorCancelling) {
  registrarTrabajosRemesa(p.Formularios);
  ASSERT_EQ(HazRemesa(peticion(10, 2)).Numero, 1);  // October's transport, finished
  PeticionRemesa pet = peticion();
  pet.Corte = [](int n) {
    if (n == 3) throw std::runtime_error("muerto");
  };
  EXPECT_ANY_THROW(HazRemesa(pet));  // the rest of October, 101's canteen marked
  ASSERT_EQ(pendiente(), 2);
  const QStringList cortadas = marcas();
  ASSERT_EQ(cortadas,
            QStringList({"1013M1:S-", "1012R1:S-", "1016A1:--", "1021E1:S-", "1023M1:--"}));
  const QStringList plan = QDir(p.PathDatos).entryList({"REMESA*.PLN"});
  ASSERT_EQ(plan.size(), 1);

  for (const char* usuario :
       {"Supervisor", "supervisor", " SUPERVISOR", "SUPERVISOR ", "PROFESOR", ""}) {
    SCOPED_TRACE(usuario);
    EXPECT_THROW(ApartaRemesaPendiente(p.PathDatos, 2, QString::fromUtf8(usuario)),
                 tav::core::UserError);
    EXPECT_EQ(marcas(), cortadas);
    EXPECT_EQ(pendiente(), 2);
    EXPECT_EQ(QDir(p.PathDatos).entryList({"REMESA*.PLN"}), plan);
  }

  const QString quien = QString::fromUtf8(
      "La remesa nº 2 está sin terminar y no se anula: lo que haya marcado sigue marcado. Se "
      "terminará cuando el puesto que la empezó vuelva a abrir el curso. Si ese puesto ya no "
      "existe "
      "o se ha reinstalado, el SUPERVISOR puede apartarla desde «Facturación: Remesas y Recibos», "
      "al pulsar la remesa electrónica.");
  const QString pregunta = PreguntaAnulacion(p.PathDatos, 10, 0, p.Raiz);
  EXPECT_TRUE(pregunta.contains("- Remesa nº 1, hecha el")) << pregunta.toStdString();
  EXPECT_FALSE(pregunta.contains("- Remesa nº 2")) << pregunta.toStdString();
  EXPECT_TRUE(pregunta.endsWith("Se desmarcará 1 mes cobrado por remesa.\n\n" + quien))
      << pregunta.toStdString();
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 1);
  QList<int> dejadas;
  EXPECT_EQ(AnulaRemesas(p.PathDatos, 10, 0, {}, &dejadas), 1);
  EXPECT_EQ(dejadas, QList<int>{2});
  EXPECT_EQ(ResumenAnulacion(10, 0, 1, dejadas),
            QString::fromUtf8("Se ha desmarcado 1 mes cobrado por remesa en octubre: vuelven a "
                              "estar pendientes de cobro.\n\n") +
                quien);
  EXPECT_EQ(marcas(),
            QStringList({"1013M1:S-", "1012R1:--", "1016A1:--", "1021E1:S-", "1023M1:--"}));
  EXPECT_EQ(filasRemesas().filter(QRegularExpression("^2 .* anulada$")), QStringList());
  // With nothing else to cancel, the office is told so, and of the remittance left.
  EXPECT_EQ(PreguntaAnulacion(p.PathDatos, 10, 0, p.Raiz),
            QString::fromUtf8("No hay remesas de octubre que anular: ningún mes está marcado "
                              "como cobrado por remesa.\n\n") +
                quien);

  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_EQ(marcas(),
            QStringList({"1013M1:S-", "1012R1:--", "1016A1:--", "1021E1:S-", "1023M1:S-"}));
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 2);
}

// A remittance the SUPERVISOR set aside is not pending, though its record be there again (a kill
// after REMESAS kept it set aside and before the record was renamed aside, or a copy put back):
// cancelling the month neither leaves it out as pending nor names it as such, in the question or
// in the summary, and the finished remittance beside it is cancelled as ever. It was cut before
// its bank file, or half-way through its marks.
TEST_F(Remesas, ARemittanceSetAsideIsNotTakenForPendingWhenTheMonthIsCancelled) {
  registrarTrabajosRemesa(p.Formularios);
  const QDir registros(tav::common::CarpetaTrabajosPendientes(p.PathDatos));
  for (int paso : {1, 3}) {
    SCOPED_TRACE(paso);
    const int terminada = HazRemesa(peticion(10, 2)).Numero;  // October's transport
    ASSERT_GT(terminada, 0);
    PeticionRemesa pet = peticion();
    pet.Corte = [paso](int n) {
      if (n == paso) throw std::runtime_error("muerto");
    };
    EXPECT_ANY_THROW(HazRemesa(pet));  // the rest of October
    const int apartada = pendiente();
    ASSERT_EQ(apartada, terminada + 1);
    const QString registro = registros.entryList({"*.PND"}).value(0);
    QTemporaryDir copia;
    ASSERT_TRUE(QFile::copy(registros.filePath(registro), copia.filePath(registro)));
    ASSERT_FALSE(ApartaRemesaPendiente(p.PathDatos, apartada, "SUPERVISOR").isEmpty());
    ASSERT_TRUE(QFile::copy(copia.filePath(registro), registros.filePath(registro)));
    ASSERT_EQ(pendiente(), apartada);

    const QString pregunta = PreguntaAnulacion(p.PathDatos, 10, 0, p.Raiz);
    EXPECT_TRUE(pregunta.contains(QStringLiteral("- Remesa nº %1, hecha el").arg(terminada)))
        << pregunta.toStdString();
    EXPECT_TRUE(pregunta.endsWith("Se desmarcará 1 mes cobrado por remesa."))
        << pregunta.toStdString();
    QList<int> dejadas{0};
    EXPECT_EQ(AnulaRemesas(p.PathDatos, 10, 0, {}, &dejadas), 1);
    EXPECT_EQ(dejadas, QList<int>());
    EXPECT_EQ(ResumenAnulacion(10, 0, 1, dejadas),
              QString::fromUtf8("Se ha desmarcado 1 mes cobrado por remesa en octubre: vuelven a "
                                "estar pendientes de cobro."));
    tav::common::CompletaTrabajosPendientes(p);  // the record done with: its plan is aside
    ASSERT_EQ(pendiente(), 0);
  }
}

// A year's folder copied with a remittance cut short in it (the plan and its record) is another
// data folder: the plan, sealed for the first one, is not carried out there by the same
// workstation, so no bank file is written in the first year's folder and no mark in the copy.
TEST_F(Remesas, APlanCopiedWithItsYearIntoAnotherFolderIsNotCarriedOutThere) {
  registrarTrabajosRemesa(p.Formularios);
  PeticionRemesa pet = peticion();
  pet.Corte = [](int paso) {
    if (paso == 1) throw std::runtime_error("muerto");
  };
  EXPECT_ANY_THROW(HazRemesa(pet));
  const QString original = p.PathDatos;
  const QString banco = QDir(original).filePath("TAV32n19.TXT");
  const QString copiaDatos = QDir(p.Raiz.root()).filePath("TAVDATOS/C2099");
  ASSERT_TRUE(QDir().mkpath(copiaDatos));
  QDirIterator it(original, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString destino = QDir(copiaDatos).filePath(QDir(original).relativeFilePath(f));
    QDir().mkpath(QFileInfo(destino).absolutePath());
    ASSERT_TRUE(QFile::copy(f, destino));
  }
  const auto antes = instalacion(p.Raiz.root());

  p.PathDatos = copiaDatos;
  const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
  EXPECT_EQ(informe.size(), 1) << informe.join('\n').toStdString();
  EXPECT_TRUE(informe.value(0).contains("su sello no es válido")) << informe.value(0).toStdString();
  EXPECT_FALSE(QFileInfo::exists(banco)) << "the bank file was written in the first year's folder";
  EXPECT_EQ(MarcasAAnular(copiaDatos, 10, 0), 0);
  EXPECT_EQ(cambios(antes, instalacion(p.Raiz.root())), QStringList());

  // The first year's own start carries it out, where it belongs.
  p.PathDatos = original;
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(banco));
  EXPECT_EQ(MarcasAAnular(original, 10, 0), 3);
  EXPECT_EQ(MarcasAAnular(copiaDatos, 10, 0), 0);
}

// A cancelling record that names no month and concept of the form (planted, or of another
// program) is set aside at the start, and no mark is touched.
TEST_F(Remesas, ACancellingRecordOfNoMonthIsSetAsideAndClearsNothing) {
  registrarTrabajosRemesa(p.Formularios);
  ASSERT_EQ(HazRemesa(peticion()).Cargos, 2);
  const QStringList antes = marcas();
  const QList<QStringList> plantados = {{"13", "0"}, {"0", "0"}, {"10"}, {"x", "0"}, {"10", "8"}};
  for (const QStringList& a : plantados) {
    tav::common::TrabajoPendiente t(p.PathDatos, "AnulaRemesa", a);
  }  // left as a kill leaves it
  const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
  EXPECT_EQ(informe.filter("no nombra un mes y un concepto").size(), plantados.size())
      << informe.join('\n').toStdString();
  EXPECT_EQ(marcas(), antes);
  EXPECT_EQ(MarcasAAnular(p.PathDatos, 10, 0), 3);
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}
