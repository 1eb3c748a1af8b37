// The DOC.INI editor: what it shows, what OK and Cancel write, and its docked use.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>

#include "Instalacion.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "core/IniFile.h"
#include "shell/TDefinicionesForm.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same. The Cancel test calls it only after writing DOC.INI.
QByteArray contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DefinicionesEditor : public tavtest::Instalacion {
 protected:
  QString ruta() const { return QDir(p.PathDatos).filePath("DOC.INI"); }
  // A reference, not a copy: what a form changes in ctx is changed in p as well.
  ContextoPrincipal& ctx = p;
};

TEST_F(DefinicionesEditor, ShowsTheDefaultsAndOkWritesEveryKey) {
  TDefinicionesForm f(ctx);
  EXPECT_EQ(f.windowTitle(), "Definiciones Generales ");
  EXPECT_EQ(f.editDe("Estudios", "INFANTIL")->text(), "INFA");
  // Section and key are found whatever their case: "estudios" and "bachcn" reach the edit whose
  // value is read below as Estudio::BachCN.
  EXPECT_EQ(f.editDe("estudios", "bachcn")->text(), "BAC");
  EXPECT_EQ(f.editDe("Modelos", "CarFal1")->text(), "Tipo 1");
  EXPECT_EQ(f.Horario->item(0, 1)->text(), "Principio");
  // Row 0 holds the headings, so a row's number is its period's number: the text put in row 2,
  // column 1 comes back below from principioPeriodo(2).
  EXPECT_EQ(f.Horario->item(20, 0)->text(), "Hora 20");
  EXPECT_TRUE(f.FotosCheck->isChecked());
  // The form is not shown in this test, so isVisible() would be false even for a picture that is
  // meant to be seen; isHidden() tells only whether it was hidden explicitly.
  EXPECT_FALSE(f.FotoImagen->isHidden());

  f.editDe("Turnos", "Nocturno")->setText("X");
  f.Horario->item(2, 1)->setText("09:25");
  f.FotosCheck->setChecked(false);
  EXPECT_TRUE(f.FotoImagen->isHidden());  // the picture follows the box
  // Set against the unchecked box, so that the false expected later can only come from OK updating
  // the context.
  ctx.MostrarFotos = true;
  f.BotonOK->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);

  const DocIni doc(p.PathDatos);
  EXPECT_EQ(doc.turno(Turno::Nocturno), "X");
  EXPECT_EQ(doc.principioPeriodo(2), "09:25");
  EXPECT_FALSE(doc.mostrarFotos());
  EXPECT_FALSE(ctx.MostrarFotos);
  EXPECT_EQ(doc.estudios(Estudio::BachCN, LectorEstudios::Certificados), "BAC");
  const tav::core::IniFile ini(ruta());
  // Only three values were changed above, so these counts show that OK also writes the untouched
  // defaults.
  EXPECT_EQ(ini.sections().size(), 12);
  EXPECT_EQ(ini.keys("Modelos").size(), 16);
  EXPECT_EQ(ini.keys("Matricula").size(), 8);
}

TEST_F(DefinicionesEditor, CancelWritesNothing) {
  {
    // The inner block destroys the form before the file is looked for, so a save made by the
    // destructor would be caught too.
    TDefinicionesForm f(ctx);
    f.editDe("Estudios", "ESO")->setText("OTRO");
    f.BotonCancelar->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  EXPECT_FALSE(QFile::exists(ruta()));  // no file made either

  // A lower-case s loads as unchecked. The box is then checked, so a write on Cancel would alter
  // the bytes compared at the end.
  tav::core::IniFile(ruta()).writeString("Configuracion", "Mostrar Fotos", "s");
  const QByteArray antes = contenido(ruta());
  {
    TDefinicionesForm f(ctx);
    EXPECT_FALSE(f.FotosCheck->isChecked());
    f.FotosCheck->setChecked(true);
    f.BotonCancelar->click();
  }
  EXPECT_EQ(contenido(ruta()), antes);
}

TEST_F(DefinicionesEditor, BackupStampAndOddValuesSurviveOk) {
  tav::core::IniFile ini(ruta());
  ini.writeString("Backup", "Fecha", "07/03/2026");
  ini.writeString("Backup", "Unidad", "B:");
  ini.writeString("Configuracion", "Mostrar Fotos", "s");
  ini.writeString("Opcionesbach", "OpcCS2", "Q");
  // The second pass loads what the first OK wrote, so a value or section spoiled by rewriting
  // would show.
  for (int vez = 0; vez < 2; ++vez) {
    TDefinicionesForm f(ctx);
    EXPECT_EQ(f.FechaLabel->text(), "07/03/2026");
    EXPECT_EQ(f.UnidadLabel->text(), "B:");
    f.BotonOK->click();
  }
  EXPECT_EQ(ini.readString("Backup", "Fecha"), "07/03/2026");
  EXPECT_EQ(ini.readString("Backup", "Unidad"), "B:");
  EXPECT_EQ(ini.readString("Configuracion", "Mostrar Fotos"),
            "N");  // a lower-case s is written back as N
  EXPECT_EQ(ini.readString("OpcionesBach", "OpcCS2"), "Q");
  const QStringList secciones = ini.sections();
  // Counted without regard to case, because the section was created as "Opcionesbach" and a second
  // one spelled "OpcionesBach" could go unnoticed by readString.
  EXPECT_EQ(std::count_if(secciones.begin(), secciones.end(),
                          [](const QString& s) {
                            return s.compare("opcionesbach", Qt::CaseInsensitive) == 0;
                          }),
            1);  // one section, not two
}

TEST_F(DefinicionesEditor, DockedWithoutButtonsItSavesWhenDestroyed) {
  {
    // No button is clicked: the edit reaches the file when the block ends, so DocIni must be read
    // after it.
    TDefinicionesForm f(ctx);
    f.ocultarBotones();
    f.editDe("Departamentos", "Orientacion")->setText("ORI");
  }
  EXPECT_EQ(DocIni(p.PathDatos).orientacion(), "ORI");
}

TEST_F(DefinicionesEditor, ShowsItsSevenPagesEachWithItsKeys) {
  TDefinicionesForm f(ctx);
  f.show();
  // The condition is never true, so the wait runs to its limit and gives the window time to
  // settle.
  uitest::waitFor([] { return false; }, 200);
  QStringList paginas;
  for (int i = 0; i < f.Paginas->count(); ++i) paginas << f.Paginas->tabText(i);
  EXPECT_EQ(paginas, QStringList({"Niveles", "Turnos", "Asignaturas", "Departamentos", "Horario",
                                  "Modelos", "Matriculación"}));
  // Each page shown holds the edits of its section, and only those are visible.
  EXPECT_TRUE(f.editDe("Estudios", "INFANTIL")->isVisible());
  // Qt reports a widget as visible only when its ancestors are too, so an edit on an unselected
  // page gives false.
  EXPECT_FALSE(f.editDe("Modelos", "CarFal1")->isVisible());
  EXPECT_TRUE(f.BotonOK->isVisible());
  EXPECT_TRUE(f.BotonCancelar->isVisible());
  uitest::saveScreenshot(&f, "TDefinicionesForm");
  // Pages count from 0: 4 is Horario and, further down, 5 is Modelos.
  f.Paginas->setCurrentIndex(4);
  EXPECT_TRUE(f.Horario->isVisible());
  EXPECT_EQ(f.Horario->rowCount(), 21);  // the header row and the 20 periods
  uitest::saveScreenshot(&f, "TDefinicionesForm_Horario");
  f.Paginas->setCurrentIndex(5);
  EXPECT_TRUE(f.editDe("Modelos", "CarFal1")->isVisible());
  EXPECT_EQ(f.editDe("Modelos", "CarFal1")->text(), "Tipo 1");
  uitest::saveScreenshot(&f, "TDefinicionesForm_Modelos");
}

}  // namespace
