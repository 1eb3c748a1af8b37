#pragma once
// A small school for the textbook and school-material lines of the billing of one pupil: three
// pupils of 1st of ESO in groups A, B and C taking MAT and LEN; the books of their course (MAT for
// every group, LEN for groups A and B only, ING which none of them takes, and a MAT book without
// a fare), a book of another course, a material; ten copies of each in stock.
#include <QVariantMap>

#include "Instalacion.h"

namespace tavtest {

class FacturacionLibros : public Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"TARIFAS", "FACTURAC", "PAGADOR", "ALUMNOS", "ALUMASG", "LIBROS",
                          "LIBROS_2", "MESCOLAR", "MESCOL_2"})
      create(QString::fromLatin1(t));
    for (const auto& [e, g] : {std::pair{"20", "A"}, {"21", "B"}, {"22", "C"}}) {
      row(QStringLiteral("ALUMNOS"),
          {{"EXPED", e}, {"NOMBRE", "EVA"}, {"APELLIDO1", "SANZ"}, {"APELLIDO2", "GIL"},
           {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", g},
           {"TNCGAAN", QStringLiteral("DESO  1  ") + g + "SANZ"}});
      for (const char* a : {"MAT", "LEN"}) row(QStringLiteral("ALUMASG"), {{"EXPED", e}, {"ASIG", a}});
    }
    row(QStringLiteral("PAGADOR"), {{"EXPED", "20"}, {"NUM", 3}, {"NOMBRE", "MADRE"}});
    struct Libro {
      int numero;
      const char *nivcur, *asig, *grupos;
      bool tarifa;
    };
    for (const Libro& l : {Libro{1, "ESO1", "MAT", "", true}, {2, "ESO1", "LEN", "A B", true},
                           {3, "ESO1", "ING", "", true}, {4, "ESO2", "MAT", "", true},
                           {5, "ESO1", "MAT", "", false}}) {
      const QString n = QString::number(l.numero);
      row(QStringLiteral("LIBROS"),
          {{"NUMERO", l.numero}, {"NIVEL", "ESO"}, {"CURSO", QString(QLatin1Char(l.nivcur[3]))},
           {"NIVCUR", l.nivcur}, {"CODASIG", l.asig}, {"GRUPOS", l.grupos},
           {"TITULONUE", "LIBRO " + n}, {"EDITORNUE", "EDITORIAL " + n}});
      row(QStringLiteral("LIBROS_2"), {{"ID_LIBRO", l.numero}, {"ALTA_BAJA", 10}});
      if (l.tarifa)
        row(QStringLiteral("TARIFAS"),
            {{"CONCEPTO", 5}, {"CODIGO", n}, {"CC", "5" + n}, {"DESCRIPCIO", "LIBRO " + n},
             {"FACTURACIO", 20.5}, {"FACTURABLE", true}, {"SEP", true}});
    }
    row(QStringLiteral("MESCOLAR"),
        {{"NUMERO", 7}, {"MATERIAL", "CUADERNO"}, {"PROVEEDOR", "PAPELERIA SOL"}});
    row(QStringLiteral("MESCOL_2"), {{"ID_MAT", 7}, {"ALTA_BAJA", 10}});
    row(QStringLiteral("TARIFAS"),
        {{"CONCEPTO", 7}, {"CODIGO", "7"}, {"CC", "77"}, {"DESCRIPCIO", "CUADERNO"},
         {"FACTURACIO", 3.0}, {"FACTURABLE", true}});
    p.ExpedActual = QStringLiteral("20");
  }

  // The stock of an item: the sum of its movements.
  int existencias(const char* tabla, const char* campoId, int numero) const {
    int n = 0;
    for (const QVariantMap& r : rows(QString::fromLatin1(tabla)))
      if (r[QString::fromLatin1(campoId)].toInt() == numero) n += r["ALTA_BAJA"].toInt();
    return n;
  }
  // The movements written for pupils (those of the stock form have no EXPED).
  QList<QVariantMap> movimientosDeAlumnos(const char* tabla) const {
    QList<QVariantMap> out;
    for (const QVariantMap& r : rows(QString::fromLatin1(tabla)))
      if (!r["EXPED"].toString().isEmpty()) out << r;
    return out;
  }
};

}  // namespace tavtest
