// The SDK records as JSON and their two text forms.
#include <gtest/gtest.h>

#include "QelBridge/QelRecords.h"

namespace {

using namespace Qel;
using Platform::String;
using Platform::Json::ParseRecord;
using Platform::Json::RecordToJsonUtf8;

TEST(SdkRecords, ADefaultPayInfoSendsAll21FieldsInDeclarationOrder) {
    QELPayInfo p;
    EXPECT_EQ(RecordToJsonUtf8(&p),
              R"({"recharge_id":"","item_name":"","pay_channel":"","amount":0,"exchange_item":"",)"
              R"("exchange_item_price":0,"exchange_item_id":"","newbie":false,"open_scenes":"","buy_scenes":"",)"
              R"("recharge_reason":"","currency":"","isNeedPayView":false,"mall_auto_exchange":false,)"
              R"("inapp_spm":"","mall_item_id":0,"aristocrat_scheme_id":0,"coupon_id":"","lottery_id":"",)"
              R"("auto_exchange_check":false,"save_box_aristocrat_scheme_id":0})");
}

TEST(SdkRecords, AnAppIdAboveInt32GoesOutAsAFull64BitNumber) {
    Ombrix::OmbrixUserInfo u;
    u.appId = 9'007'199'254'740'993;
    EXPECT_EQ(RecordToJsonUtf8(&u),
              R"({"userId":"","clickView":"","channel":"","userName":"","appId":9007199254740993})");
}

TEST(SdkRecords, TheAdvertResultTextFormFillsNullTextsAsNothing) {
    OmbrixADSResult r;
    EXPECT_EQ(r.ToString(), String("code:0,msg:,data:"));
    r.code = -4;
    r.msg = String("m");
    r.data = String("d");
    EXPECT_EQ(r.ToString(), String("code:-4,msg:m,data:d"));
}

TEST(SdkRecords, TheTokenTextFormMasksTheToken) {
    QELOAuthTokenInfo t;
    t.nick_name = String("n");
    t.user_id = 12;
    t.oauth_token = String("SECRET-TOKEN");
    t.oauth_token_expire_time = String("e1");
    t.oauth_token_expire = String("e2");
    EXPECT_EQ(
        t.ToString(),
        String("nick_name: n, user_id: 12, oauth_token: ***, oauth_token_expire_time: e1, oauth_token_expire: e2"));
}

TEST(SdkRecords, TheTwoInfoRecordsKeepTheirOwnFieldOrders) {
    QELOAuthInfo a;
    QELOAuthTokenInfo b;
    EXPECT_EQ(RecordToJsonUtf8(&a).substr(0, 12), "{\"user_id\":0");
    EXPECT_EQ(RecordToJsonUtf8(&b),
              R"({"nick_name":"","user_id":0,"oauth_token":"","oauth_token_expire_time":"","oauth_token_expire":""})");
}

TEST(SdkRecords, ALoginTextFillsTheNestedInfoAndAnOversizedUserIdLeavesZero) {
    auto r = ParseRecord<QELOAuthResult>(
        String(R"({"isSuccess":true,"code":0,"info":{"user_id":3000000000,"nick_name":"n","is_register":true},)"
               R"("channels":"c"})"));
    ASSERT_TRUE(r->info);
    EXPECT_EQ(r->info->user_id, 0);
    EXPECT_EQ(r->info->nick_name, String("n"));
    EXPECT_TRUE(r->info->is_register);
    EXPECT_EQ(r->channels, String("c"));
    EXPECT_TRUE(r->msg.IsNull());
}

}  // namespace
