<?xml version="1.0" encoding="UTF-8"?>
<report name="EXPESO2R_M.TLA" source="Alumno" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="18" top="15" right="18" bottom="15"/>
  <font family="Arial" size="9.5"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumno" database="C:\TAV32P" table="TempExpAlum" tag="EXPED"/>
  <dataset name="Cab" database="C:\TAV32P" table="TempExpAlum" tag="EXPED"/>
  <dataset name="Curso" database="C:\TAV32P" table="TempExpAsCo" tag="ORDEN" master="Alumno" masterFields="EXPED" detailFields="EXPED"/>
  <dataset name="Optativas" database="C:\TAV32P" table="TempExpAsOp" tag="ORDEN" master="Alumno" masterFields="EXPED" detailFields="EXPED"/>
  <dataset name="Pendientes" database="C:\TAV32P" table="TempExpAsPen" master="Alumno" masterFields="EXPED" detailFields="EXPED"/>
  <band kind="pageHeader" height="20">
    <field x="0" y="0" width="120" height="5.5" text="Centro.NOMBRE" size="11" bold="true"/>
    <expression x="0" y="5.5" width="120" height="4.5" text="ALLTRIM(Centro.DIRECCION) + ' - ' + ALLTRIM(Centro.DP) + ' ' + ALLTRIM(Centro.CIUDAD)" size="8.5"/>
    <label x="120" y="0" width="54" height="5" text="EXPEDIENTE ACADÉMICO" size="9" bold="true" align="right"/>
    <label x="120" y="5" width="54" height="4.5" text="EDUCACIÓN SECUNDARIA OBLIGATORIA" size="8.5" align="right"/>
    <line x="0" y="12" width="174" height="0" penWidth="0.4"/>
  </band>
  <band kind="detail" height="30">
    <expression x="0" y="1" width="174" height="5" text="'Alumno/a: ' + ALLTRIM(NOMBRE) + ' ' + IIF(LEN(ALLTRIM(TTO)) &gt; 0, ALLTRIM(TTO) + ' ', '') + ALLTRIM(APELLIDO1) + ' ' + ALLTRIM(APELLIDO2)" size="10" bold="true"/>
    <expression x="0" y="6.5" width="174" height="4.5" text="'Nº de expediente: ' + ALLTRIM(EXPED) + '   Nº Identificación: ' + ALLTRIM(N_IDENT_OF) + ''" size="9"/>
    <expression x="0" y="12" width="120" height="5" text="'Curso: ' + ALLTRIM(NOMCURSO)" size="10" bold="true"/>
    <expression x="120" y="12" width="54" height="5" text="'Año académico: ' + ALLTRIM(ANOACAD)" size="10" bold="true" align="right"/>
    <label x="0" y="19" width="174" height="5" text="CALIFICACIONES OBTENIDAS EN LAS DISTINTAS ÁREAS Y MATERIAS" size="9.5" bold="true" align="center"/>
    <label x="0" y="25" width="86" height="4.5" text="ÁREAS Y MATERIAS" size="8" bold="true"/>
    <label x="88" y="25" width="43" height="4.5" text="ORDINARIA" size="8" bold="true" align="center"/>
    <label x="131" y="25" width="43" height="4.5" text="EXTRAORDINARIA" size="8" bold="true" align="center"/>
  </band>
  <subdetail name="Curso" source="Curso">
    <band kind="subDetail" height="4.8">
      <expression x="0" y="0" width="86" height="4.5" text="ALLTRIM(NOMASIG)" size="8.5"/>
      <field x="88" y="0" width="33" height="4.5" text="ONOTTEXT" size="8.5" align="center"/>
      <field x="121" y="0" width="10" height="4.5" text="ONOTNUM" size="8.5" align="center"/>
      <field x="131" y="0" width="33" height="4.5" text="ENOTTEXT" size="8.5" align="center"/>
      <field x="164" y="0" width="10" height="4.5" text="ENOTNUM" size="8.5" align="center"/>
    </band>
  </subdetail>
  <subdetail name="Optativas" source="Optativas">
    <band kind="subDetailHeader" height="5.5">
      <label x="0" y="0.5" width="86" height="4.5" text="OPTATIVA/S" size="8.5" bold="true" italic="true"/>
    </band>
    <band kind="subDetail" height="4.8">
      <expression x="0" y="0" width="86" height="4.5" text="ALLTRIM(NOMASIG)" size="8.5"/>
      <field x="88" y="0" width="33" height="4.5" text="ONOTTEXT" size="8.5" align="center"/>
      <field x="121" y="0" width="10" height="4.5" text="ONOTNUM" size="8.5" align="center"/>
      <field x="131" y="0" width="33" height="4.5" text="ENOTTEXT" size="8.5" align="center"/>
      <field x="164" y="0" width="10" height="4.5" text="ENOTNUM" size="8.5" align="center"/>
    </band>
  </subdetail>
  <subdetail name="Pendientes" source="Pendientes">
    <band kind="subDetailHeader" height="5.5">
      <label x="0" y="0.5" width="86" height="4.5" text="PENDIENTES/S" size="8.5" bold="true" italic="true"/>
    </band>
    <band kind="subDetail" height="4.8">
      <expression x="0" y="0" width="86" height="4.5" text="ALLTRIM(NOMASIG) + ' (' + ALLTRIM(CURSO) + 'º)'" size="8.5"/>
      <field x="88" y="0" width="33" height="4.5" text="ONOTTEXT" size="8.5" align="center"/>
      <field x="121" y="0" width="10" height="4.5" text="ONOTNUM" size="8.5" align="center"/>
      <field x="131" y="0" width="33" height="4.5" text="ENOTTEXT" size="8.5" align="center"/>
      <field x="164" y="0" width="10" height="4.5" text="ENOTNUM" size="8.5" align="center"/>
    </band>
  </subdetail>
  <band kind="summary" height="62">
    <line x="0" y="1" width="174" height="0" penWidth="0.3"/>
    <label x="0" y="3" width="174" height="5" text="DECISIÓN DE PROMOCIÓN" size="9.5" bold="true" align="center"/>
    <expression x="0" y="9" width="86" height="4.5" text="'Ordinaria - Fecha de la Sesión de Evaluación: ' + ALLTRIM(Cab.OFECEVAL)" size="8.5"/>
    <expression x="88" y="9" width="86" height="4.5" text="'Extraordinaria - Fecha de la Sesión de Evaluación: ' + ALLTRIM(Cab.EFECEVAL)" size="8.5"/>
    <expression x="0" y="14" width="86" height="4.5" text="IIF(Cab.OPROMO, '[X] Promociona', '[ ] Promociona')" size="8.5"/>
    <expression x="88" y="14" width="86" height="4.5" text="IIF(Cab.EPROMO, '[X] Promociona', '[ ] Promociona') + '   ' + IIF(Cab.EREPITE, '[X] Repite', '[ ] Repite')" size="8.5"/>
    <expression x="0" y="24" width="174" height="5" text="ALLTRIM(Cab.LUGAR) + ', ' + ALLTRIM(Cab.DIA) + ' de ' + ALLTRIM(Cab.MES) + ' de ' + ALLTRIM(Cab.ANYO)" size="9.5" align="right"/>
    <label x="0" y="32" width="80" height="5" text="Vº Bº El Director," size="9" align="center"/>
    <label x="94" y="32" width="80" height="5" text="El Secretario," size="9" align="center"/>
    <line x="10" y="52" width="60" height="0" penWidth="0.2"/>
    <line x="104" y="52" width="60" height="0" penWidth="0.2"/>
    <expression x="0" y="53" width="80" height="5" text="'Fdo: ' + ALLTRIM(Cab.DIRECTOR)" size="8.5" align="center"/>
    <expression x="94" y="53" width="80" height="5" text="'Fdo: ' + ALLTRIM(Cab.SECRETAR)" size="8.5" align="center"/>
  </band>
</report>
