<?xml version="1.0" encoding="UTF-8"?>
<!-- Observations, valuation and incidents of the activities (TARIFAS, concept 6): one block per
     activity, school-period ones with their dates. -->
<report name="InfAcVal.TLA" source="Actividades" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Actividades" database="TAVAliasDB" table="TARIFAS" tag="DESCRIPCIO" filter="CONCEPTO = 6"/>
  <band kind="pageHeader" height="22">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="8" align="right"/>
    <label x="0" y="9" width="180" height="7" text="Actividades extraescolares: Valoración e Incidencias" size="13" bold="true" align="center"/>
    <line x="0" y="19" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="detail" height="30">
    <expression x="0" y="1" width="130" height="5" bold="true" text="TRIM(CODIGO) + '  ' + TRIM(DESCRIPCIO)"/>
    <expression x="130" y="1" width="50" height="5" align="right" text="IIF(PLECTIVO, DTOC(DESDE) + ' - ' + DTOC(HASTA), 'Extraescolar')"/>
    <expression x="0" y="7" width="180" height="4.5" text="'Profesor/es: ' + TRIM(PROF) + IIF(TRIM(PROF2) = '', '', ', ' + TRIM(PROF2)) + IIF(TRIM(PROF3) = '', '', ', ' + TRIM(PROF3))"/>
    <expression x="0" y="12" width="180" height="4.5" text="'Observaciones: ' + TRIM(OBSERVACIO)"/>
    <expression x="0" y="17" width="180" height="4.5" text="'Valoración: ' + TRIM(VALORACIO)"/>
    <expression x="0" y="22" width="180" height="4.5" text="'Incidencias: ' + TRIM(INCIDENCIA)"/>
    <line x="0" y="28.5" width="180" height="0" penWidth="0.2"/>
  </band>
</report>
