// The school set-up's registration: every form the menu and the other folders ask for is there,
// under its class's own name, and opens on a new year's folder.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <memory>

#include "Instalacion.h"
#include "common/RegistroFormularios.h"
#include "setup/Setup.h"

using namespace tav::common;

namespace {

// An installation whose folders hold a new year's tables, as the template folder gives them.
class Registro : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    const QString dbrefer = tavtest::kProgramaConstruido + QStringLiteral("/dbrefer");
    copiar(dbrefer, p.PathDatos);
    copiar(dbrefer + QStringLiteral("/fotos"), p.PathFotos);
    copiar(dbrefer + QStringLiteral("/programa"), p.PathPrograma);
    for (const char* f : {"CONFIGUR.DBF", "CONFIGUR.MDX"})
      QFile::copy(dbrefer + '/' + f, p.PathTerminal + '/' + f);
  }
  static void copiar(const QString& de, const QString& a) {
    for (const QString& f : QDir(de).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(de + '/' + f, a + '/' + f)) << f.toStdString();
  }
};

TEST_F(Registro, EveryFormIsRegisteredUnderItsOwnClassNameAndOpens) {
  tav::setup::registrarFormularios(p.Formularios);
  QStringList clases = p.Formularios.clases();
  clases.sort();
  EXPECT_EQ(
      clases,
      QStringList({"TAreasForm", "TAsignatCursosForm", "TAsignaturasForm", "TCargosForm",
                   "TComentariosForm", "TConsejoForm", "TDatosCentro2Form", "TDiasNoLectivosForm",
                   "TEvaluacionesForm", "TMunicipiosLocalidadesForm", "TNivelesEducativosForm",
                   "TObservacionesForm", "TPaisesForm", "TPromocionForm", "TTipoBajasForm",
                   "TTipoBecasForm", "TTipoMatriculaForm", "TTipoViasForm", "TValorNotasForm"}));
  for (const QString& clase : clases) {
    SCOPED_TRACE(clase.toStdString());
    std::unique_ptr<QDialog> form(p.Formularios.fabrica(clase)(p, nullptr));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QString::fromLatin1(form->metaObject()->className()), "tav::setup::" + clase);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

}  // namespace
