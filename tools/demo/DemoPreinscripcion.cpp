/*
 * Fills the pre-enrolment tables with the places of three courses and then their applications,
 * each built by remainders from its running number, so the same call gives the same data. The
 * places double as the guard: a VACANTES with rows stops the whole writing, applications included.
 * The schools of origin are read in between, and an empty COLEGIOS only leaves that field unset.
 * The keys and the total of an application are worked out from the same values its row stores.
 */
#include "DemoPreinscripcion.h"

#include <QDate>
#include <memory>

#include "data/TableDataset.h"
#include "pupils/matricula/Preinscripcion.h"

namespace tav::demo {

namespace {

std::unique_ptr<data::TableDataset> abrir(const QString& carpeta, const char* tabla) {
  return std::unique_ptr<data::TableDataset>(
      data::TableDataset::openOn(nullptr, nullptr, carpeta, QString::fromLatin1(tabla)));
}

// The code below takes remainders of 20 and 12 written out by hand, so a name added or removed
// here needs those numbers changed too.
const char* const kApellidos[] = {"ALONSO",  "BLANCO",  "CASTRO",  "DELGADO", "ESTEBAN",
                                  "FUENTES", "GIL",     "HERRERO", "IGLESIAS", "JIMENEZ",
                                  "LORENZO", "MARIN",   "NAVARRO", "ORTEGA",  "PASCUAL",
                                  "QUINTANA", "RAMOS",  "SANZ",    "TORRES",  "VICENTE"};
const char* const kNombres[] = {"LUCIA", "HUGO",  "SOFIA", "MARTIN", "PAULA", "DANIEL",
                                "ALBA",  "PABLO", "NOA",   "MATEO",  "VERA",  "LEO"};

}  // namespace

int EscribirPreinscripcionDemo(const QString& carpeta, int Ano) {
  auto vacantes = abrir(carpeta, "VACANTES");
  if (!vacantes->isEmpty()) return 0;
  const struct {
    const char *nivel, *curso;
    int plazas, solicitudes;
  } cursos[] = {{"ESO", "1", 60, 42}, {"BACH", "1", 8, 11}, {"ESO", "2", 4, 3}};
  for (const auto& c : cursos) {
    vacantes->append();
    vacantes->field(QStringLiteral("TURNO"))->setValue(QStringLiteral("D"));
    vacantes->field(QStringLiteral("NIVEL"))->setValue(QLatin1String(c.nivel));
    vacantes->field(QStringLiteral("CURSO"))->setValue(QLatin1String(c.curso));
    vacantes->field(QStringLiteral("RESERVADAS"))->setValue(2);
    // DISPONIBLE counts the two reserved places on top of PLAZAS: 60 make 62.
    vacantes->field(QStringLiteral("DISPONIBLE"))->setValue(c.plazas + 2);
    vacantes->field(QStringLiteral("PLAZAS"))->setValue(c.plazas);
    vacantes->field(QStringLiteral("TNC"))
        ->setValue(pupils::ClaveTNC(QStringLiteral("D"), QLatin1String(c.nivel),
                                    QLatin1String(c.curso)));
    vacantes->post();
  }

  QStringList colegios;
  auto tablaColegios = abrir(carpeta, "COLEGIOS");
  for (bool hay = tablaColegios->first(); hay; hay = tablaColegios->next())
    colegios << tablaColegios->field(QStringLiteral("NOMBRE"))->asString().trimmed();

  auto peticion = abrir(carpeta, "PETICION");
  int numero = 0;
  for (const auto& c : cursos) {
    for (int i = 0; i < c.solicitudes; ++i) {
      // Counts on across the courses: 1 to 42 for the first, 43 to 53 for BACH and 54 to 56 for
      // the last.
      ++numero;
      // With these factors the two surnames never coincide, and a full name repeats only after 60
      // applications, the least common multiple of 20 and 12, more than the 56 written. Number 1
      // is HUGO HERRERO IGLESIAS.
      const QString ap1 = QLatin1String(kApellidos[(numero * 7) % 20]);
      const QString ap2 = QLatin1String(kApellidos[(numero * 3 + 5) % 20]);
      const QString nombre = QLatin1String(kNombres[numero % 12]);
      // Scores: income and proximity for most, siblings now and then; in Bachillerato the
      // seventh to ninth applicants tie for the last two places.
      double ap[6] = {double(numero % 3 == 0 ? 2 : 1), double(numero % 5), 0, 0, 0, 0};
      // Number 36, for example, scores 2 + 1 + 3 + 1.5 = 7.5.
      if (numero % 4 == 0) ap[2] = 3;
      if (numero % 9 == 0) ap[3] = 1.5;
      if (numero % 11 == 0) ap[5] = 1;
      // The scores by number are replaced here so that the totals fall in steps: 9 for the first
      // three applicants, 6 for the next three, 4 for three more and 3 for the last two. Six of
      // the 8 places go to clear scores, which leaves two for the three applicants at 4.
      if (QLatin1String(c.nivel) == QLatin1String("BACH")) {
        ap[0] = 2;
        ap[1] = i < 6 ? 4 : (i < 9 ? 2 : 1);
        ap[2] = i < 3 ? 3 : 0;
        ap[3] = ap[4] = ap[5] = 0;
      }
      double total = 0;
      for (double a : ap) total += a;
      const pupils::ClavesPeticion k =
          pupils::ClavesDePeticion(QStringLiteral("D"), QLatin1String(c.nivel),
                                   QLatin1String(c.curso), ap1, ap2, nombre);
      peticion->append();
      const auto campo = [&](const char* n, const QVariant& v) {
        peticion->field(QString::fromLatin1(n))->setValue(v);
      };
      campo("NUMERO", numero);
      campo("ANNO", Ano + 1);
      campo("FESOLICIT", QDate(Ano + 1, 3, 10 + numero % 15));
      campo("PROCESO", numero % 2 ? QStringLiteral("A") : QStringLiteral("L"));
      campo("TURNO", QStringLiteral("D"));
      campo("NIVEL", QLatin1String(c.nivel));
      campo("CURSO", QLatin1String(c.curso));
      campo("TNC", k.TNC);
      campo("AAN", k.AAN);
      campo("TNCAAN", k.TNCAAN);
      // The letter of a DNI follows from the remainder of its number divided by 23: for `numero` 1
      // the remainder is 22, which gives E.
      campo("DNI", QStringLiteral("%1").arg(70000000 + numero * 131, 8, 10, QLatin1Char('0')) +
                       QLatin1Char("TRWAGMYFPDXBNJZSQVHLCKE"[(70000000 + numero * 131) % 23]));
      campo("TIPODOC", QStringLiteral("1"));
      campo("APELLIDO1", ap1);
      campo("APELLIDO2", ap2);
      campo("NOMBRE", nombre);
      campo("SEXO", numero % 2 ? QStringLiteral("M") : QStringLiteral("H"));
      // Days run from 1 to 27, so the date is valid in any month.
      campo("FENAC", QDate(QLatin1String(c.nivel) == QLatin1String("BACH") ? Ano - 15 : Ano - 11,
                           1 + numero % 12, 1 + numero % 27));
      campo("NACION", QStringLiteral("ESPAÑA"));
      campo("CODIGOPAIS", QStringLiteral("724"));
      campo("TIPOVIA", QStringLiteral("CL"));
      campo("DIRECCION", QStringLiteral("ALCALÁ"));
      campo("NUM_VIA", QString::number(10 + numero));
      campo("LOCALIDAD", QStringLiteral("MADRID"));
      campo("PROVINCIA", QStringLiteral("MADRID"));
      campo("CP", QStringLiteral("28009"));
      campo("TELEFONO", QStringLiteral("91%1").arg(4000000 + numero * 17));
      campo("NOMPADRE", QLatin1String(kNombres[(numero + 3) % 12]));
      campo("APELLPADRE", ap1);
      campo("NOMMADRE", QLatin1String(kNombres[(numero + 6) % 12]));
      campo("APELLMADRE", ap2);
      // The test for an empty list also keeps the remainder from dividing by zero; one application
      // in six names no school.
      if (!colegios.isEmpty() && numero % 6 != 0)
        campo("CENTROPROC", colegios[numero % colegios.size()]);
      campo("NIVEL_HOY", QLatin1String(c.nivel) == QLatin1String("BACH") ? QStringLiteral("ESO")
                                                                           : QStringLiteral("PRI"));
      campo("CURSO_HOY", QLatin1String(c.nivel) == QLatin1String("BACH") ? QStringLiteral("4")
                                                                           : QStringLiteral("6"));
      // The order of `ap` must follow that of `kApartados`, which names the field for each score.
      for (int a = 0; a < 6; ++a) campo(pupils::kApartados[a].Campo, ap[a]);
      campo("TOTAL", total);
      peticion->post();
    }
  }
  return numero;
}

}  // namespace tav::demo
