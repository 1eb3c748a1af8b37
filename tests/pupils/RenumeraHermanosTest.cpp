// The sibling search over two centres whose pupils share record numbers: who is proposed under
// which family, keyed on folder and number (never on the name text), the codes written all or
// nothing with the count reported, and the scratch table with the bank accounts gone with the
// form.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>

#include "Instalacion.h"
#include "common/TrabajoPendiente.h"
#include "dbf/Table.h"
#include "pupils/matricula/Hermanos.h"
#include "pupils/matricula/TBuscarHermanosForm.h"

using namespace tav::pupils;
using tav::common::FolderKind;

namespace {

struct DosCentros : tavtest::InstalacionTemporal {
  QString carpetaB;
  DosCentros() {
    registrarCurso(2025, "A", kRutaDatos, true);
    registrarCurso(2024, "A", "C:\\TAV\\A2024");  // another year: not searched
    carpetaB = cursoConAlumnos(2025, "B", {});
    create("CENTROS", FolderKind::Program);
    row("CENTROS", {{"ID_CENTRO", "A"}, {"NOMBRE", "IES UNO"}}, FolderKind::Program);
    row("CENTROS", {{"ID_CENTRO", "B"}, {"NOMBRE", "IES DOS"}}, FolderKind::Program);
    create("ALUMNOS");
    create("PAGADOR");
    static const auto tablas = tav::common::loadTableSchemas();
    tav::dbf::Table::create(QDir(carpetaB).filePath("PAGADOR.DBF"),
                            tav::common::findTable(tablas, "PAGADOR", FolderKind::Data)->def);
    const QString a = p.PathDatos;
    // Brothers in A with one payer's account.
    alumno(a, "1", "GARCIA LOPEZ ANA", {}, {}, {}, "0001112223");
    alumno(a, "2", "GARCIA LOPEZ LUIS", {}, {}, {}, "0001112223");
    // A sister in each centre: phone, address and mother; B's has A's Ana's number.
    alumno(a, "3", "PEREZ RUIZ JUAN", "600100200", "MAYOR", "RUIZ ELENA");
    alumno(carpetaB, "1", "PEREZ RUIZ MARTA", "600100200", "MAYOR", "RUIZ ELENA");
    // Same phone and address, different parents: not siblings.
    alumno(a, "4", "SANZ GIL EVA", "611", "SOL", "GIL ROSA");
    alumno(carpetaB, "2", "MORA DIAZ PIO", "611", "SOL", "DIAZ LUZ");
    // Same phone and address, no parent typed: not siblings either.
    alumno(a, "5", "VEGA ORTIZ ALBA", "622", "LUNA", {});
    alumno(a, "6", "ROCA PONS LEO", "622", "LUNA", {});
    // A family of B already numbered 7; a pupil of A with its account joins it.
    alumno(carpetaB, "3", "LEON MAS NOA", {}, {}, {}, "0009998887", 7);
    alumno(a, "8", "LEON MAS TEO", {}, {}, {}, "0009998887");
    // Two pupils of one name in one centre are two pupils.
    alumno(a, "9", "GARCIA LOPEZ ANA", {}, {}, {}, "0001112223");
  }
  void alumno(const QString& carpeta, const QString& e, const QString& nombre,
              const QString& telefono, const QString& calle, const QString& madre,
              const QString& cuenta = {}, int familia = 0) const {
    const QStringList n = nombre.split(' ');
    const QStringList m = madre.split(' ');
    auto t = tav::dbf::Table::open(QDir(carpeta).filePath("ALUMNOS.DBF"));
    auto r = t->blank();
    r.setValue("EXPED", e);
    r.setValue("DNI", carpeta.right(5) + e);
    r.setValue("APELLIDO1", n[0]);
    r.setValue("APELLIDO2", n[1]);
    r.setValue("NOMBRE", n[2]);
    r.setValue("TELEFONO", telefono);
    r.setValue("DIRECCION", calle);
    if (!madre.isEmpty()) {
      r.setValue("APELLMADRE", m[0]);
      r.setValue("NOMMADRE", m[1]);
    }
    r.setValue("COD_FAMILIA", familia);
    t->append(r);
    if (cuenta.isEmpty()) return;
    auto pag = tav::dbf::Table::open(QDir(carpeta).filePath("PAGADOR.DBF"));
    auto q = pag->blank();
    q.setValue("EXPED", e);
    q.setValue("NUM", 1);
    q.setValue("ENTIDAD", "2100");
    q.setValue("CUENTA", cuenta);
    pag->append(q);
  }
  // "centre:number=family" of every pupil with a code, sorted.
  QStringList familias() const {
    QStringList out;
    for (const auto& [centro, carpeta] : {std::pair{"A", p.PathDatos}, std::pair{"B", carpetaB}})
      for (const auto& r : tavtest::rowsOf(QDir(carpeta).filePath("ALUMNOS.DBF")))
        if (r["COD_FAMILIA"].toInt() > 0)
          out << QString("%1:%2=%3").arg(centro, r["EXPED"].toString()).arg(r["COD_FAMILIA"].toInt());
    out.sort();
    return out;
  }
};

const QStringList kPropuesta{"A:1=8", "A:2=8", "A:3=9", "A:8=7", "A:9=8", "B:1=9", "B:3=7"};

QStringList propuesta(const QVector<FilaFamilia>& filas, const QString& carpetaB) {
  QStringList out;
  for (const FilaFamilia& f : filas)
    out << QString("%1:%2=%3")
               .arg(f.Carpeta == carpetaB ? "B" : "A", f.Exped)
               .arg(f.Familia);
  out.sort();
  return out;
}

TEST(ProponeFamilias, GroupsSiblingsOverTwoCentresByFolderAndNumber) {
  DosCentros k;
  const auto carpetas = CarpetasDeCentros(k.p, {"A", "B"});
  ASSERT_EQ(carpetas.size(), 2);
  EXPECT_EQ(carpetas[1].Centro, "IES DOS");
  const QVector<FilaFamilia> filas = ProponeFamilias(carpetas);
  EXPECT_EQ(propuesta(filas, k.carpetaB), kPropuesta);
  for (const FilaFamilia& f : filas)
    EXPECT_EQ(f.Centro, f.Carpeta == k.carpetaB ? "IES DOS" : "IES UNO");
  // One centre alone: the cross-centre sisters are no family.
  EXPECT_EQ(propuesta(ProponeFamilias(CarpetasDeCentros(k.p, {"A"})), k.carpetaB),
            (QStringList{"A:1=1", "A:2=1", "A:9=1"}));
}

TEST(TBuscarHermanosForm, ProposesConfirmsWritesTheCodesAndLeavesNoScratchBehind) {
  DosCentros k;
  QString scratch;
  {
    TBuscarHermanosForm f(k.p);
    scratch = QFileInfo(f.RutaTempFamilias()).path();
    ASSERT_EQ(f.wwDBGrid1->rowCount(), 2);

    f.BBuscarHermanos->click();  // nothing selected
    EXPECT_EQ(k.messages().last(),
              "Debe seleccionar los centros en los que quiere buscar (rejilla superior derecha)");

    f.wwDBGrid1->selectAll();
    k.sink->answers = {tav::ui::Button::Yes};
    f.BBuscarHermanos->click();
    EXPECT_EQ(k.messages().last(), "Este proceso puede durar muchos minutos ¿Continuar?");
    EXPECT_EQ(propuesta(LeeTablaFamilias(f.RutaTempFamilias()), k.carpetaB), kPropuesta);
    uitest::saveScreenshot(&f, "TBuscarHermanosForm");

    k.sink->answers = {tav::ui::Button::No};
    f.BConfirmar->click();
    EXPECT_EQ(k.familias(), (QStringList{"B:3=7"}));

    k.sink->answers = {tav::ui::Button::Yes};
    f.BConfirmar->click();
    EXPECT_EQ(k.messages().last(), "Nº de familia escrito en 6 alumnos");
    EXPECT_EQ(k.familias(), kPropuesta);
    EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(scratch));
  }
  EXPECT_FALSE(QFileInfo::exists(scratch));
}

TEST(EscribeFamilias, ALockedPupilStopsItBeforeAnyCodeIsWritten) {
  DosCentros k;
  const auto filas = ProponeFamilias(CarpetasDeCentros(k.p, {"A", "B"}));
  auto b = tav::dbf::Table::open(QDir(k.carpetaB).filePath("ALUMNOS.DBF"));
  b->lockRecord(1);  // B's Marta being edited elsewhere
  EXPECT_ANY_THROW(EscribeFamilias(k.p, filas));
  EXPECT_EQ(k.familias(), (QStringList{"B:3=7"}));
  b->unlockRecord(1);
  EXPECT_EQ(EscribeFamilias(k.p, filas), 6);
  EXPECT_EQ(k.familias(), kPropuesta);
}

}  // namespace
