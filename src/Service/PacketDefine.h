#pragma once

// The dictionary of the cloud protocol as the kettle code uses it: command
// codes and five-digit parameter aliases. An alias is the three-digit code of
// the packet the parameter belongs to followed by its two-digit position in
// that packet (00 is the command byte). Only the position is read when an
// alias is applied, so an alias works on whichever packet it is given.
//
// Requests are 1 to 58, a reply is its request code + 100, notifications the
// kettle sends on its own are 200 and above. Positions 01 and 02 of every
// request carry the application type "A1" and the installation's app id.

// Command codes.
inline constexpr char ReadDeviceInfo[] = "1";
inline constexpr char ReadDeviceParam[] = "2";
inline constexpr char ReadDeviceStatus[] = "3";
inline constexpr char SetDefaultMode[] = "51";
inline constexpr char SetLightOnoff[] = "52";
inline constexpr char SetKeySound[] = "53";
inline constexpr char SetPromptSound[] = "54";
inline constexpr char StartHeat[] = "55";
inline constexpr char StopHeat[] = "56";
inline constexpr char SetKeepWarmTemp[] = "58";
inline constexpr char DeviceConfigNotify[] = "202";
inline constexpr char AlarmNotify[] = "204";
inline constexpr char EventNotify[] = "205";
// A kettle's preferred mode changed (for example on its own panel). The
// code is this system's choice: its parameter's alias 20601 names 206, and
// 202 is the configured-kettle announcement.
inline constexpr char DeviceInfoUpdateNotify[] = "206";

// Packet 1.
inline constexpr char ReadDeviceInfo_AppType[] = "00101";
inline constexpr char ReadDeviceInfo_AppNum[] = "00102";

// Packet 2.
inline constexpr char ReadDeviceParam_AppType[] = "00201";
inline constexpr char ReadDeviceParam_AppNum[] = "00202";

// Packet 3.
inline constexpr char ReadDeviceStatus_AppType[] = "00301";
inline constexpr char ReadDeviceStatus_AppNum[] = "00302";

// Packet 51.
inline constexpr char SetDefaultMode_AppType[] = "05101";
inline constexpr char SetDefaultMode_AppNum[] = "05102";
inline constexpr char SetDefaultMode_ModeCode[] = "05103";
inline constexpr char SetDefaultMode_SoakTime[] = "05104";
inline constexpr char SetDefaultMode_SoakTemp[] = "05105";
inline constexpr char SetDefaultMode_IsBoil[] = "05106";
inline constexpr char SetDefaultMode_HeatPower[] = "05107";
inline constexpr char SetDefaultMode_ClearTime[] = "05108";
inline constexpr char SetDefaultMode_DechlTime[] = "05109";
inline constexpr char SetDefaultMode_IsAddMaterial[] = "05110";
inline constexpr char SetDefaultMode_PotTime[] = "05111";
inline constexpr char SetDefaultMode_PotRunPeriod[] = "05112";
inline constexpr char SetDefaultMode_PotRunPower[] = "05113";
inline constexpr char SetDefaultMode_PotStopPeriod[] = "05114";
inline constexpr char SetDefaultMode_IsKeepWarm[] = "05115";
inline constexpr char SetDefaultMode_TargetTemp[] = "05116";
inline constexpr char SetDefaultMode_KeepWarmTime[] = "05117";

// Packet 52.
inline constexpr char SetLightOnoff_AppType[] = "05201";
inline constexpr char SetLightOnoff_AppNum[] = "05202";
inline constexpr char SetLightOnoff_LightOnOff[] = "05203";

// Packet 53.
inline constexpr char SetKeySound_AppType[] = "05301";
inline constexpr char SetKeySound_AppNum[] = "05302";
inline constexpr char SetKeySound_KeySound[] = "05303";

// Packet 54.
inline constexpr char SetPromptSound_AppType[] = "05401";
inline constexpr char SetPromptSound_AppNum[] = "05402";
inline constexpr char SetPromptSound_PromptSound[] = "05403";

// Packet 55.
inline constexpr char StartHeat_AppType[] = "05501";
inline constexpr char StartHeat_AppNum[] = "05502";
inline constexpr char StartHeat_ModeCode[] = "05503";
inline constexpr char StartHeat_SoakTime[] = "05504";
inline constexpr char StartHeat_SoakTemp[] = "05505";
inline constexpr char StartHeat_IsBoil[] = "05506";
inline constexpr char StartHeat_HeatPower[] = "05507";
inline constexpr char StartHeat_ClearTime[] = "05508";
inline constexpr char StartHeat_DechlTime[] = "05509";
inline constexpr char StartHeat_IsAddMaterial[] = "05510";
inline constexpr char StartHeat_PotTime[] = "05511";
inline constexpr char StartHeat_PotRunPeriod[] = "05512";
inline constexpr char StartHeat_PotRunPower[] = "05513";
inline constexpr char StartHeat_PotStopPeriod[] = "05514";
inline constexpr char StartHeat_IsKeepWarm[] = "05515";
inline constexpr char StartHeat_TargetTemp[] = "05516";
inline constexpr char StartHeat_KeepWarmTime[] = "05517";
inline constexpr char StartHeat_AbsOrderTimeHour[] = "05518";
inline constexpr char StartHeat_AbsOrderTimeMinute[] = "05519";
inline constexpr char StartHeat_relaOrderTime[] = "05520";

// Packet 56.
inline constexpr char StopHeat_AppType[] = "05601";
inline constexpr char StopHeat_AppNum[] = "05602";

// Packet 58.
inline constexpr char SetKeepWarmTemp_AppType[] = "05801";
inline constexpr char SetKeepWarmTemp_AppNum[] = "05802";
inline constexpr char SetKeepWarmTemp_KeepWarmTemp[] = "05803";

// Packet 101.
inline constexpr char ReadDeviceInfoResp_FirmVersion[] = "10101";
inline constexpr char ReadDeviceInfoResp_DefaultMode[] = "10102";
inline constexpr char ReadDeviceInfoResp_KeepWarmTemp[] = "10103";
inline constexpr char ReadDeviceInfoResp_OwnerId[] = "10104";

// Packet 102.
inline constexpr char ReadDeviceParamResp_LightOnOff[] = "10201";
inline constexpr char ReadDeviceParamResp_KeySound[] = "10202";
inline constexpr char ReadDeviceParamResp_PromptSound[] = "10203";

// Packet 103.
inline constexpr char ReadDeviceStatusResp_Temp[] = "10301";
inline constexpr char ReadDeviceStatusResp_FoundTemp[] = "10302";
inline constexpr char ReadDeviceStatusResp_RunState[] = "10303";
inline constexpr char ReadDeviceStatusResp_RunMode[] = "10304";
inline constexpr char ReadDeviceStatusResp_TotalTime[] = "10305";
inline constexpr char ReadDeviceStatusResp_PastTime[] = "10306";
inline constexpr char ReadDeviceStatusResp_IsFinish[] = "10307";
inline constexpr char ReadDeviceStatusResp_WaterAbsTimeHour[] = "10308";
inline constexpr char ReadDeviceStatusResp_WaterAbsTimeMinute[] = "10309";
inline constexpr char ReadDeviceStatusResp_WaterRelTime[] = "10310";
inline constexpr char ReadDeviceStatusResp_AlarmState[] = "10311";

// Packet 151.
inline constexpr char SetDefaultModeResp_ReturnCode[] = "15101";

// Packet 152.
inline constexpr char SetLightOnoffResp_ReturnCode[] = "15201";

// Packet 153.
inline constexpr char SetKeySoundResp_ReturnCode[] = "15301";

// Packet 154.
inline constexpr char SetPromptSoundReso_ReturnCode[] = "15401";

// Packet 155.
inline constexpr char StartHeatResp_ReturnCode[] = "15501";
inline constexpr char StartHeatResp_NeedTime[] = "15502";

// Packet 156.
inline constexpr char StopHeatResp_ReturnCode[] = "15601";

// Packet 158.
inline constexpr char SetKeepWarmTempResp_ReturnCode[] = "15801";

// Packet 202.
inline constexpr char DeviceConfigNotify_DeviceGuid[] = "20201";

// Packet 204.
inline constexpr char AlarmNotify_AlarmCode[] = "20401";

// Packet 205.
inline constexpr char EventNotify_EventCode[] = "20501";
inline constexpr char EventNotify_CurState[] = "20502";

// Packet 206.
inline constexpr char DeviceInfoUpdateNotify_DefaultMode[] = "20601";
