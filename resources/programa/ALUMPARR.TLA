<?xml version="1.0" encoding="UTF-8"?>
<report name="ALUMPARR.TLA" source="Paradas" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cab" database="TavTerminal" table="TempAPa2"/>
  <dataset name="Paradas" database="TavTerminal" table="TempAPa3" tag="RUTAORDEN"/>
  <dataset name="Alumnos" database="TavTerminal" table="TempAPa4" tag="RUTAORD_M" master="Paradas" masterFields="RUTAORDEN" detailFields="RUTAORD_M"/>
  <band kind="pageHeader" height="28">
    <field x="0" y="0" width="125" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="125" y="0.5" width="55" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="9" width="180" height="8" text="Transporte Escolar. Alumnos de una ruta" size="14" bold="true" align="center"/>
    <expression x="0" y="19" width="120" height="5" text="'Ruta ' + ALLTRIM(STR(Cab.ID_RUTA)) + ': ' + ALLTRIM(Cab.RUTA)" size="10" bold="true"/>
    <expression x="120" y="19" width="60" height="5" text="ALLTRIM(Cab.TURNO) + ' - ' + ALLTRIM(Cab.IDAVUELTA)" size="10" bold="true" align="right"/>
    <line x="0" y="26" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="detail" height="8">
    <expression x="0" y="2" width="130" height="5" text="'Parada: ' + ALLTRIM(PARADA)" size="10" bold="true"/>
    <expression x="130" y="2" width="50" height="5" text="'Ida ' + ALLTRIM(HORA_IDA) + '   Vuelta ' + ALLTRIM(HORA_VUELT)" size="9" align="right"/>
  </band>
  <subdetail name="Alumnos" source="Alumnos">
    <band kind="subDetail" height="5">
      <field x="6" y="0.3" width="8" height="4.5" text="TURNO" size="9"/>
      <field x="14" y="0.3" width="14" height="4.5" text="NIVEL" size="9"/>
      <field x="28" y="0.3" width="10" height="4.5" text="CURSO" size="9"/>
      <field x="38" y="0.3" width="10" height="4.5" text="GRUPO" size="9"/>
      <field x="48" y="0.3" width="132" height="4.5" text="NOMBRE" size="9"/>
    </band>
  </subdetail>
  <band kind="pageFooter" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="180" height="5" size="8" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
