// THE LIST: every job of the program that writes personal, bank or access data, run on the
// demonstration school under the common umask 022, and every file it writes checked to be
// readable by its owner alone (0600), every folder it makes likewise (0700). Besides the files
// each job is known to write, every file and folder that appears while it runs is checked, so
// that a new output nobody listed is caught too; empty files (lock files) hold nothing and are
// left out.
//
//   file                                          job                               mode
//   C:\TAV32P\TEXTO.TXT ... ASIGNAT.TXT, WEBFIN   web export ("Generar Ficheros")   0600
//   <datos>\DatosSICEP.TXT, DAT_SICEP.DBF/.MDX    SICEP transfer                    0600
//   the chosen .DTG file                          group generator export            0600
//   C:\TAV32P\ASIGNOMT ... ASIGT.DBF              exchange tables export            0600
//   a new workstation folder                      exchange tables export            0700
//   C:\TAV32P\BAC_UNI.DBF/.MDX (scratch table)    university data build             0600
//   C:\TAV32P\BAC_UNI.TXT                         university file                   0600
//   <datos>\BAK\                                  backup                            0700
//   <datos>\BAK\Tav32Dat.zip, Tav32Reg.zip        backup                            0600
//   <datos>\TAV32n19.TXT                          bank remittance (bank file)       0600
//   C:\TAV32P\TmpReme1.DBF, TmpReme2.DBF          remittance and its listing        0600
//   C:\TAV32P\TmpReme3.DBF, TmpReme4.DBF          cash receipts                     0600
//   C:\TAV32P\TmpFact3.DBF                        a pupil's receipts                0600
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDirIterator>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "EscuelaDemo.h"
#include "exchange/CopiaSeguridad.h"
#include "exchange/ExportacionWeb.h"
#include "exchange/FicheroUniversidad.h"
#include "exchange/TComGenGrup.h"
#include "exchange/TTraspasoSICEPForm.h"
#include "exchange/TablasIntercambio.h"
#include "services/Recibos.h"
#include "services/Remesas.h"

using namespace tav::exchange;

namespace {

// The permission bits of a file or folder.
int modo(const QString& ruta) {
  struct stat s {};
  if (::stat(QFile::encodeName(ruta).constData(), &s) != 0) return -1;
  return int(s.st_mode & 07777);
}

// Every file and folder below `raiz`.
QSet<QString> contenido(const QString& raiz) {
  QSet<QString> out;
  QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out.insert(it.next());
  return out;
}

class UmaskComun {
 public:
  UmaskComun() : antes_(::umask(022)) {}
  ~UmaskComun() { ::umask(antes_); }

 private:
  mode_t antes_;
};

class FicherosPrivados : public tavtest::EscuelaDemoTest {};

TEST_F(FicherosPrivados, CadaTrabajoQueEscribeDatosPersonalesLosDejaSoloParaSuDueno) {
  UmaskComun umask;
  auto c = contexto();
  const QString raiz = c->Raiz.root();
  const QDir puesto(c->PathTerminal), datos(c->PathDatos);
  // The folder the user picks for the group generator's file is his own, made beforehand.
  const QString rutaDtg = c->Raiz.hostPath(QStringLiteral("C:\\GRUPOS\\CURSO.DTG"),
                                           tav::core::InstallRoot::Parents::Create);

  struct Trabajo {
    const char* nombre;
    std::function<QStringList()> hace;  // returns the files and folders it must have written
  };
  const Trabajo trabajos[] = {
      {"exportación web",
       [&] {
         GenerarFicherosWeb(c->Bases, c->PathTerminal, QDate(2026, 3, 5), false);
         QStringList f{puesto.filePath(QStringLiteral("WEBFIN.TXT"))};
         for (const FicheroWeb& w : FicherosWeb()) f << puesto.filePath(w.nombre);
         return f;
       }},
      {"traspaso a SICEP",
       [&] {
         TTraspasoSICEPForm form(*c);
         form.BotonContar->click();
         form.BotonGuardar->click();
         return QStringList{datos.filePath(QStringLiteral("DatosSICEP.TXT")),
                            datos.filePath(QStringLiteral("DAT_SICEP.DBF"))};
       }},
      {"exportación al generador de grupos",
       [&] {
         const QVariantMap a = tabla(QStringLiteral("ALUMNOS")).value(0);
         TComGenGrup form(*c);
         form.RGExportar->setChecked(true);
         form.EdTurno->setText(a.value(QStringLiteral("TURNO")).toString());
         form.EdNivel->setCurrentIndex(form.EdNivel->findText(a.value("NIVEL").toString()));
         form.EdCurso->setCurrentIndex(form.EdCurso->findText(a.value("CURSO").toString()));
         form.LabDestino->setText(rutaDtg);
         form.BOKClick();
         return QStringList{rutaDtg};
       }},
      {"tablas de intercambio, en un puesto nuevo",
       [&] {
         auto otro = contexto();
         otro->PathTerminal = c->Raiz.hostPath(QStringLiteral("C:\\PUESTO2"));
         otro->ApuntarBases();
         const QString carpeta = CarpetaIntercambio(otro->Bases);
         ExportarTablasIntercambio(otro->Bases, carpeta);
         QStringList f{carpeta};
         for (const char* t :
              {"ASIGNOMT", "PROFT", "AULAT", "ALUMNOST", "ASIGCURT", "GRUPOST", "CURSOST", "ASIGT"})
           f << QDir(carpeta).filePath(QLatin1String(t) + QStringLiteral(".DBF"));
         return f;
       }},
      {"datos y fichero de la universidad",
       [&] {
         CrearTablaBAC(c->Bases);  // the scratch table the build fills
         EscribeFicheroUniversidad(c->PathTerminal,
                                   FicheroUniversidad(kCantabria, FilasBacUni(c->Bases)));
         return QStringList{puesto.filePath(kTablaBacUni + QStringLiteral(".DBF")),
                            puesto.filePath(kFicheroBacUni)};
       }},
      {"copia de seguridad",
       [&] {
         const QString bak = CarpetaBak(*c);
         CopiarDatos(*c, bak, kUnidadBak, QString(), QDate::currentDate());
         return QStringList{bak, QDir(bak).filePath(kCopiaDatos)};
       }},
      {"remesa, su listado y los recibos",
       [&] {
         using namespace tav::services;
         // November again, as the office does after cancelling it.
         AnulaRemesas(c->PathDatos, 11, 0);
         PeticionRemesa r;
         r.CarpetaDatos = c->PathDatos;
         r.CarpetaPuesto = c->PathTerminal;
         r.Mes = 11;
         r.Datos = {
             "Q2868001E", "000", "IES MIGUEL DE CERVANTES", "2038", "1001", QDate(2026, 11, 1),
             "Q2868001E", "000", "IES MIGUEL DE CERVANTES", "2038", "1001", "61",
             "6000123456"};
         r.Vencimiento = QDate(2026, 11, 5);
         r.Fichero = datos.filePath(QStringLiteral("TAV32n19.TXT"));
         const ResultadoRemesa hecha = HazRemesa(r);
         EXPECT_TRUE(hecha.Error.isEmpty()) << hecha.Error.toStdString();
         PreparaListadoRemesa(c->PathTerminal, 11);
         PeticionRecibosCaja caja;
         caja.CarpetaDatos = c->PathDatos;
         caja.CarpetaPuesto = c->PathTerminal;
         caja.Mes = 11;
         caja.Fecha = QDate(2026, 11, 1);
         PreparaRecibosCaja(caja);
         const QString exped = tabla(QStringLiteral("FACTURAC")).value(0).value("EXPED").toString();
         PreparaRecibosAlumno(c->PathDatos, c->PathTerminal, exped, 11);
         return QStringList{r.Fichero, puesto.filePath(QStringLiteral("TmpReme1.DBF")),
                            puesto.filePath(QStringLiteral("TmpReme2.DBF")),
                            puesto.filePath(QStringLiteral("TmpReme3.DBF")),
                            puesto.filePath(QStringLiteral("TmpFact3.DBF"))};
       }},
  };

  for (const Trabajo& t : trabajos) {
    SCOPED_TRACE(t.nombre);
    const QSet<QString> antes = contenido(raiz);
    QStringList escritos;
    try {
      escritos = t.hace();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the job failed: " << e.what();
      continue;
    }
    QSet<QString> revisar(escritos.begin(), escritos.end());
    for (const QString& f : contenido(raiz))
      if (!antes.contains(f) && (QFileInfo(f).isDir() || QFileInfo(f).size() > 0))
        revisar.insert(f);
    for (const QString& f : revisar) {
      const QString nombre = QDir(raiz).relativeFilePath(f);
      if (!QFileInfo::exists(f)) {
        ADD_FAILURE() << nombre.toStdString() << " was not written";
        continue;
      }
      const int esperado = QFileInfo(f).isDir() ? 0700 : 0600;
      EXPECT_EQ(modo(f), esperado) << nombre.toStdString() << " is " << std::oct << modo(f);
    }
  }
}

}  // namespace
