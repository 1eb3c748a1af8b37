/*
 * Writes the school's book and material trade, then hands books out through the application's own
 * services. The first function lists publishers and suppliers, derives one textbook from each
 * course subject, and records stock as signed movements beside each book or article. The second
 * works on those tables: it turns the books into fares, completes the fares so that they can be
 * billed, and runs the mass assignment over them. Variety in the data comes from arithmetic on the
 * running book number, so the same subjects in the same order give the same books.
 */
#include "DemoLibros.h"

#include <QDate>
#include <QMap>
#include <memory>

#include "ContextoDemo.h"
#include "common/ContextoPrincipal.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/AsignacionLibros.h"
#include "services/IncorporarCatalogos.h"
#include "services/Tarifas.h"

namespace tav::demo {

using data::TableDataset;

namespace {

std::unique_ptr<TableDataset> abrir(const QString& carpeta, const char* tabla,
                                    const char* tag = nullptr) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      nullptr, nullptr, carpeta, QString::fromLatin1(tabla),
      tag ? QString::fromLatin1(tag) : QString()));
}

// Strips the padding at both ends, so that codes can be compared, used as map keys and joined, as
// nivel + curso is.
QString texto(const TableDataset& t, const char* campo) {
  return t.field(QString::fromLatin1(campo))->asString().trimmed();
}

// Sets one field, cutting text to the field's size so that a long subject name or title fits its
// column. Numbers, dates and booleans pass unchanged.
void pon(TableDataset& t, const char* campo, const QVariant& v) {
  data::Field* f = t.field(QString::fromLatin1(campo));
  f->setValue(v.typeId() == QMetaType::QString ? QVariant(v.toString().left(f->size())) : v);
}

// Picked with i % 5, so the list must keep at least five entries, and a sixth would not be used
// until the divisor changes.
const char* const kEditoriales[] = {"ANAYA", "SANTILLANA", "SM", "OXFORD", "VICENS VIVES"};
// Picked with (i * 3) % 5, which reaches all five but in another order than the publishers: book 1
// takes publisher 1 and author 3.
const char* const kAutores[] = {"GARCÍA PÉREZ, L.", "MARTÍN RUIZ, A. Y OTROS", "LÓPEZ DÍAZ, C.",
                                "FERNÁNDEZ GIL, M.", "SÁNCHEZ MORA, J."};
const char* const kProveedores[] = {"PAPELERÍA CENTRAL", "DISTRIBUCIONES ESCOLARES"};
const struct {
  const char* material;
  // Index into kProveedores.
  int proveedor;
  double importe;
  int compradas;
} kMaterial[] = {
    {"CUADERNO CUADRÍCULA A4", 0, 1.80, 200}, {"CUADERNO PAUTA MUSICAL", 0, 2.10, 60},
    {"CALCULADORA CIENTÍFICA", 1, 14.95, 40}, {"JUEGO DE ESCUADRA Y CARTABÓN", 1, 3.25, 50},
    {"BLOC DE DIBUJO A3", 0, 4.40, 80},
};

// Adds one stock movement. Books and school material keep the same kind of record but name the
// item and the trading party in different columns, hence the two column names. A positive cantidad
// comes in and a negative one goes out.
void movimiento(TableDataset& t, const char* campoId, qint64 numero, const char* campoNombre,
                const QString& nombre, const QDate& fecha, const QString& concepto, int cantidad) {
  t.append();
  pon(t, campoId, numero);
  pon(t, campoNombre, nombre);
  pon(t, "FECHA", fecha);
  pon(t, "CONCEPTO", concepto);
  pon(t, "ALTA_BAJA", cantidad);
  t.post();
}

}  // namespace

int EscribirLibrosDemo(const QString& carpeta) {
  auto editoria = abrir(carpeta, "EDITORIA");
  for (const char* e : kEditoriales) {
    editoria->append();
    pon(*editoria, "EDITORIAL", QString::fromUtf8(e));
    editoria->post();
  }
  auto proveed = abrir(carpeta, "PROVEED");
  for (const char* p : kProveedores) {
    proveed->append();
    pon(*proveed, "PROVEEDOR", QString::fromUtf8(p));
    proveed->post();
  }

  // Subject names by code, loaded once so that the loop over the courses need not search ASIGNOM
  // for each row.
  QMap<QString, QString> nombres;
  {
    auto asignom = abrir(carpeta, "ASIGNOM");
    for (bool hay = asignom->first(); hay; hay = asignom->next())
      nombres.insert(texto(*asignom, "COD"), texto(*asignom, "ASIGNATURA"));
  }
  // The books are bought in September of the school year and a few sent back in October.
  auto libros = abrir(carpeta, "LIBROS");
  auto libros2 = abrir(carpeta, "LIBROS_2");
  auto asigcur = abrir(carpeta, "ASIGCUR");
  int numero = 0;
  for (bool hay = asigcur->first(); hay; hay = asigcur->next()) {
    const QString cod = texto(*asigcur, "CODASIG");
    // Skipped before the counter moves, so the book numbers run without gaps.
    if (cod == QLatin1String("TUT")) continue;
    const QString nivel = texto(*asigcur, "COD_NIVEL"), curso = texto(*asigcur, "ID_CURSO");
    // A subject missing from ASIGNOM goes by its code.
    const QString materia = nombres.value(cod, cod);
    const int i = ++numero;
    const QString editorial = QString::fromUtf8(kEditoriales[i % 5]);
    libros->append();
    pon(*libros, "NUMERO", i);
    pon(*libros, "NIVEL", nivel);
    pon(*libros, "CURSO", curso);
    pon(*libros, "NIVCUR", nivel + curso);
    pon(*libros, "CODASIG", cod);
    pon(*libros, "MATERIA", materia);
    pon(*libros, "TITULONUE", (materia + u' ' + curso + QStringLiteral("º")).toUpper());
    pon(*libros, "AUTORNUE", QString::fromUtf8(kAutores[(i * 3) % 5]));
    pon(*libros, "EDITORNUE", editorial);
    pon(*libros, "FECHAINIC", QDate(2022, 9, 1));
    pon(*libros, "CURSOCAMB", 2022);
    pon(*libros, "CAMBIA", false);
    // The price runs from 22.0 to 37.0 in steps of 2.5: book 8 has 8 % 7 = 1 and costs 24.5.
    pon(*libros, "IMPORTE", 22.0 + (i % 7) * 2.5);
    pon(*libros, "IVA", 4);
    libros->post();
    // Every fourth book also gets a return of 1 to 9 copies. Book 8 sends back 8 % 9 + 1 = 9 of
    // its 80, which leaves 71.
    movimiento(*libros2, "ID_LIBRO", i, "EDITORIAL", editorial, QDate(2026, 9, 1),
               QStringLiteral("COMPRA INICIO DE CURSO"), 80);
    if (i % 4 == 0)
      movimiento(*libros2, "ID_LIBRO", i, "EDITORIAL", editorial, QDate(2026, 10, 5),
                 QStringLiteral("DEVOLUCIÓN A LA EDITORIAL"), -(i % 9 + 1));
  }

  auto mescolar = abrir(carpeta, "MESCOLAR");
  auto mescol2 = abrir(carpeta, "MESCOL_2");
  int articulo = 0;
  for (const auto& m : kMaterial) {
    const QString proveedor = QString::fromUtf8(kProveedores[m.proveedor]);
    mescolar->append();
    // Raised here and reused below as ID_MAT, so the movement points at the article just posted.
    pon(*mescolar, "NUMERO", ++articulo);
    pon(*mescolar, "MATERIAL", QString::fromUtf8(m.material));
    pon(*mescolar, "PROVEEDOR", proveedor);
    pon(*mescolar, "IMPORTE", m.importe);
    pon(*mescolar, "IVA", 21);
    mescolar->post();
    movimiento(*mescol2, "ID_MAT", articulo, "PROVEEDOR", proveedor, QDate(2026, 9, 1),
               QStringLiteral("COMPRA"), m.compradas);
  }
  return numero;
}

int AsignarLibrosDemo(const core::InstallRoot& raiz, const QString& terminal,
                      const QString& carpeta, int ano, const QString& idCentro) {
  const auto contexto = ContextoDemo(raiz, terminal, carpeta, ano, idCentro);
  // p refers to what contexto holds, so contexto must live until the assignment has returned.
  common::ContextoPrincipal& p = *contexto;
  {
    auto tarifas = abrir(carpeta, "TARIFAS");
    // The same 5 is the CONCEPTO tested in the loop below: change one and the new fares are no
    // longer completed.
    services::IncorporaCatalogo(p.Bases, *tarifas, 5);
    // The books' fares as the office leaves them in the fares form: billable, the amount billed
    // with its VAT as the form works it out when a fare is saved, and billed once, in September
    // (the incorporation marks no month, so a fare left as it is bills nothing).
    for (bool hay = tarifas->first(); hay; hay = tarifas->next()) {
      if (tarifas->field(QStringLiteral("CONCEPTO"))->asInteger() != 5) continue;
      tarifas->edit();
      const double importe = tarifas->field(QStringLiteral("IMPORTE"))->asFloat();
      const int iva = tarifas->field(QStringLiteral("IVA"))->asInteger();
      // Worked out from the price and VAT just read from this fare, so it must follow both reads.
      pon(*tarifas, "FACTURACIO", services::AEuros(services::FacturacionDeTarifa(importe, iva)));
      pon(*tarifas, "FACTURABLE", true);
      pon(*tarifas, "PLECTIVO", true);
      pon(*tarifas, "SEP", true);
      tarifas->post();
    }
  }
  // The plan is drawn up only after the block above has posted the fares and released the table.
  return services::EjecutaLibros(
      p, services::PlanLibros(p, QStringLiteral("ESO"), QStringLiteral("1"), false));
}

}  // namespace tav::demo
