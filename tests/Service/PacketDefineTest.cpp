/*
 * Cross-checks the command codes and parameter aliases of Service/PacketDefine.h against the
 * bundled protocol description under the key "default". Each alias is read as a three-digit
 * command code followed by a parameter position. The test looks up that command's packet
 * description and compares the key at that position with the constant's name after its first
 * underscore. A second test requires every command code to be described and, for codes below 100,
 * also the code plus 100 as its reply.
 */
#include "Communication/Packet/ProtocolDescs.h"
#include "Communication/Packet/PacketDesc.h"
#include "Service/PacketDefine.h"
#include "support/BundledProtocols.h"

#include <gtest/gtest.h>

namespace {

// The dictionary and the bundled protocol description must agree: every
// alias names a parameter that exists at its position in the packet of its
// first three digits, under the key the constant's name ends with.
TEST(PacketDefineTest, EveryAliasNamesItsParameterInTheBundledDescription)
{
    // Kept alive for the whole loop; the lookups below go through
    // ProtocolDescs::defaultInstance(), not through this object.
    const BundledProtocols protocols;
    // Each pair holds the constant's name as text beside its value, because the key is checked
    // against that name's suffix; a constant left out of this list goes unchecked.
    const std::pair<const char *, const char *> aliases[] = {
        {"ReadDeviceInfo_AppType", ReadDeviceInfo_AppType},
        {"ReadDeviceInfo_AppNum", ReadDeviceInfo_AppNum},
        {"ReadDeviceParam_AppType", ReadDeviceParam_AppType},
        {"ReadDeviceParam_AppNum", ReadDeviceParam_AppNum},
        {"ReadDeviceStatus_AppType", ReadDeviceStatus_AppType},
        {"ReadDeviceStatus_AppNum", ReadDeviceStatus_AppNum},
        {"SetDefaultMode_AppType", SetDefaultMode_AppType},
        {"SetDefaultMode_AppNum", SetDefaultMode_AppNum},
        {"SetDefaultMode_ModeCode", SetDefaultMode_ModeCode},
        {"SetDefaultMode_SoakTime", SetDefaultMode_SoakTime},
        {"SetDefaultMode_SoakTemp", SetDefaultMode_SoakTemp},
        {"SetDefaultMode_IsBoil", SetDefaultMode_IsBoil},
        {"SetDefaultMode_HeatPower", SetDefaultMode_HeatPower},
        {"SetDefaultMode_ClearTime", SetDefaultMode_ClearTime},
        {"SetDefaultMode_DechlTime", SetDefaultMode_DechlTime},
        {"SetDefaultMode_IsAddMaterial", SetDefaultMode_IsAddMaterial},
        {"SetDefaultMode_PotTime", SetDefaultMode_PotTime},
        {"SetDefaultMode_PotRunPeriod", SetDefaultMode_PotRunPeriod},
        {"SetDefaultMode_PotRunPower", SetDefaultMode_PotRunPower},
        {"SetDefaultMode_PotStopPeriod", SetDefaultMode_PotStopPeriod},
        {"SetDefaultMode_IsKeepWarm", SetDefaultMode_IsKeepWarm},
        {"SetDefaultMode_TargetTemp", SetDefaultMode_TargetTemp},
        {"SetDefaultMode_KeepWarmTime", SetDefaultMode_KeepWarmTime},
        {"SetLightOnoff_AppType", SetLightOnoff_AppType},
        {"SetLightOnoff_AppNum", SetLightOnoff_AppNum},
        {"SetLightOnoff_LightOnOff", SetLightOnoff_LightOnOff},
        {"SetKeySound_AppType", SetKeySound_AppType},
        {"SetKeySound_AppNum", SetKeySound_AppNum},
        {"SetKeySound_KeySound", SetKeySound_KeySound},
        {"SetPromptSound_AppType", SetPromptSound_AppType},
        {"SetPromptSound_AppNum", SetPromptSound_AppNum},
        {"SetPromptSound_PromptSound", SetPromptSound_PromptSound},
        {"StartHeat_AppType", StartHeat_AppType},
        {"StartHeat_AppNum", StartHeat_AppNum},
        {"StartHeat_ModeCode", StartHeat_ModeCode},
        {"StartHeat_SoakTime", StartHeat_SoakTime},
        {"StartHeat_SoakTemp", StartHeat_SoakTemp},
        {"StartHeat_IsBoil", StartHeat_IsBoil},
        {"StartHeat_HeatPower", StartHeat_HeatPower},
        {"StartHeat_ClearTime", StartHeat_ClearTime},
        {"StartHeat_DechlTime", StartHeat_DechlTime},
        {"StartHeat_IsAddMaterial", StartHeat_IsAddMaterial},
        {"StartHeat_PotTime", StartHeat_PotTime},
        {"StartHeat_PotRunPeriod", StartHeat_PotRunPeriod},
        {"StartHeat_PotRunPower", StartHeat_PotRunPower},
        {"StartHeat_PotStopPeriod", StartHeat_PotStopPeriod},
        {"StartHeat_IsKeepWarm", StartHeat_IsKeepWarm},
        {"StartHeat_TargetTemp", StartHeat_TargetTemp},
        {"StartHeat_KeepWarmTime", StartHeat_KeepWarmTime},
        {"StartHeat_AbsOrderTimeHour", StartHeat_AbsOrderTimeHour},
        {"StartHeat_AbsOrderTimeMinute", StartHeat_AbsOrderTimeMinute},
        {"StartHeat_relaOrderTime", StartHeat_relaOrderTime},
        {"StopHeat_AppType", StopHeat_AppType},
        {"StopHeat_AppNum", StopHeat_AppNum},
        {"SetKeepWarmTemp_AppType", SetKeepWarmTemp_AppType},
        {"SetKeepWarmTemp_AppNum", SetKeepWarmTemp_AppNum},
        {"SetKeepWarmTemp_KeepWarmTemp", SetKeepWarmTemp_KeepWarmTemp},
        {"ReadDeviceInfoResp_FirmVersion", ReadDeviceInfoResp_FirmVersion},
        {"ReadDeviceInfoResp_DefaultMode", ReadDeviceInfoResp_DefaultMode},
        {"ReadDeviceInfoResp_KeepWarmTemp", ReadDeviceInfoResp_KeepWarmTemp},
        {"ReadDeviceInfoResp_OwnerId", ReadDeviceInfoResp_OwnerId},
        {"ReadDeviceParamResp_LightOnOff", ReadDeviceParamResp_LightOnOff},
        {"ReadDeviceParamResp_KeySound", ReadDeviceParamResp_KeySound},
        {"ReadDeviceParamResp_PromptSound", ReadDeviceParamResp_PromptSound},
        {"ReadDeviceStatusResp_Temp", ReadDeviceStatusResp_Temp},
        {"ReadDeviceStatusResp_FoundTemp", ReadDeviceStatusResp_FoundTemp},
        {"ReadDeviceStatusResp_RunState", ReadDeviceStatusResp_RunState},
        {"ReadDeviceStatusResp_RunMode", ReadDeviceStatusResp_RunMode},
        {"ReadDeviceStatusResp_TotalTime", ReadDeviceStatusResp_TotalTime},
        {"ReadDeviceStatusResp_PastTime", ReadDeviceStatusResp_PastTime},
        {"ReadDeviceStatusResp_IsFinish", ReadDeviceStatusResp_IsFinish},
        {"ReadDeviceStatusResp_WaterAbsTimeHour", ReadDeviceStatusResp_WaterAbsTimeHour},
        {"ReadDeviceStatusResp_WaterAbsTimeMinute", ReadDeviceStatusResp_WaterAbsTimeMinute},
        {"ReadDeviceStatusResp_WaterRelTime", ReadDeviceStatusResp_WaterRelTime},
        {"ReadDeviceStatusResp_AlarmState", ReadDeviceStatusResp_AlarmState},
        {"SetDefaultModeResp_ReturnCode", SetDefaultModeResp_ReturnCode},
        {"SetLightOnoffResp_ReturnCode", SetLightOnoffResp_ReturnCode},
        {"SetKeySoundResp_ReturnCode", SetKeySoundResp_ReturnCode},
        {"SetPromptSoundReso_ReturnCode", SetPromptSoundReso_ReturnCode},
        {"StartHeatResp_ReturnCode", StartHeatResp_ReturnCode},
        {"StartHeatResp_NeedTime", StartHeatResp_NeedTime},
        {"StopHeatResp_ReturnCode", StopHeatResp_ReturnCode},
        {"SetKeepWarmTempResp_ReturnCode", SetKeepWarmTempResp_ReturnCode},
        {"DeviceConfigNotify_DeviceGuid", DeviceConfigNotify_DeviceGuid},
        {"AlarmNotify_AlarmCode", AlarmNotify_AlarmCode},
        {"EventNotify_EventCode", EventNotify_EventCode},
        {"EventNotify_CurState", EventNotify_CurState},
        {"DeviceInfoUpdateNotify_DefaultMode", DeviceInfoUpdateNotify_DefaultMode},
    };
    for (const auto &[name, alias] : aliases) {
        SCOPED_TRACE(name);
        const QString text = QString::fromLatin1(alias);
        // The first three characters are read as an int and printed back, which drops leading
        // zeros: an alias "0123" would look up command "12".
        const auto desc = ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndCmdCode(
            QStringLiteral("default"), QString::number(text.left(3).toInt()));
        // ASSERT returns from the whole test, so the first missing description also stops the
        // checks of every later alias.
        ASSERT_TRUE(desc);
        // The rest of the alias is a zero-based index into params(); in the example above, "3"
        // selects the fourth parameter.
        const int position = text.mid(3).toInt();
        // Bounds check before at(), so a position past the end fails here instead of indexing out
        // of the list.
        ASSERT_LT(position, desc->params().size());
        const QString constant = QString::fromLatin1(name);
        // The expected key is the name after its first underscore, so "SetDefaultMode_SoakTime"
        // must match a key "SoakTime"; a name with no underscore gives indexOf -1 and thus
        // compares the whole name.
        EXPECT_EQ(desc->params().at(position).key(), constant.mid(constant.indexOf(QLatin1Char('_')) + 1));
    }
}

TEST(PacketDefineTest, EveryCommandAndItsReplyIsDescribed)
{
    const BundledProtocols protocols;
    // Only the command constants are checked here, each read whole as a decimal number.
    for (const char *code : {ReadDeviceInfo, ReadDeviceParam, ReadDeviceStatus, SetDefaultMode, SetLightOnoff, SetKeySound, SetPromptSound, StartHeat, StopHeat, SetKeepWarmTemp, DeviceConfigNotify, AlarmNotify, EventNotify, DeviceInfoUpdateNotify}) {
        SCOPED_TRACE(code);
        // QByteArray::toInt yields 0 for text that is not a number, and then command 0 is looked
        // up.
        const int number = QByteArray(code).toInt();
        // Checks only that a description exists for that code under "default", not what it
        // contains.
        const auto described = [](int n) {
            return ProtocolDescs::defaultInstance()
                .packetDescForProtocolKeyAndCmdCode(QStringLiteral("default"), QString::number(n)) != nullptr;
        };
        EXPECT_TRUE(described(number));
        // A code below 100 is treated as a request whose reply is numbered 100 higher, so 5
        // expects 105; codes of 100 or more get no reply check.
        if (number < 100) {
            EXPECT_TRUE(described(number + 100)) << "the reply";
        }
    }
}

} // namespace
