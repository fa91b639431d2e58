#pragma once
// The records exchanged with the platform SDK: results parsed from its
// callback messages (namespace Qel) and requests sent to it (Qel, Ombrix).
// Field names, order and types are the SDK's JSON keys and must not change.
// QELOAuthInfo::oauth_token and QELOAuthResult::data hold the login token in
// the clear: never log or print them; only the two text forms below exist.
#include <cstdint>
#include <memory>

#include "platform/core/String.h"
#include "platform/json/Json.h"

// A record's field list, in declaration order; the same list writes and reads.
#define QEL_RECORD(...) ORVANE_JSON_RECORD(__VA_ARGS__)
#define QEL_RECORD_DERIVED(...) ORVANE_JSON_RECORD_DERIVED(__VA_ARGS__)

namespace Qel {

using Platform::String;

// ---- results ----

struct OmbrixADSResult {
    int32_t code = 0;
    String msg;
    String data;
    // "code:{0},msg:{1},data:{2}"; a null text fills in as nothing.
    String ToString() const;
    QEL_RECORD(OmbrixADSResult, code, msg, data)
};

struct QELAppManagerResult {
    int32_t code = 0;
    String data;
    QEL_RECORD(QELAppManagerResult, code, data)
};

struct QELIAPResult {
    bool isSuccess = false;
    int32_t code = 0;
    String msg;
    QEL_RECORD(QELIAPResult, isSuccess, code, msg)
};

struct QELOAuthInfo {
    int32_t user_id = 0;
    String oauth_token;
    String nick_name;
    String username;
    String user_account;
    String oauth_token_expire;
    bool is_register = false;
    String oauth_token_expire_time;
    QEL_RECORD(QELOAuthInfo, user_id, oauth_token, nick_name, username, user_account, oauth_token_expire, is_register,
               oauth_token_expire_time)
};

struct QELOAuthResult {
    bool isSuccess = false;
    std::shared_ptr<QELOAuthInfo> info;
    int32_t code = 0;
    String msg;
    String data;
    String channels;
    QEL_RECORD(QELOAuthResult, isSuccess, info, code, msg, data, channels)
};

struct QELOAuthTokenInfo {
    String nick_name;
    int32_t user_id = 0;
    String oauth_token;
    String oauth_token_expire_time;
    String oauth_token_expire;
    // Five "name: value" pairs joined by ", ", the token masked as "***".
    String ToString() const;
    QEL_RECORD(QELOAuthTokenInfo, nick_name, user_id, oauth_token, oauth_token_expire_time, oauth_token_expire)
};

struct QELOAuthTokenRefreshResult {
    bool isSuccess = false;
    std::shared_ptr<QELOAuthTokenInfo> info;
    int32_t code = 0;
    QEL_RECORD(QELOAuthTokenRefreshResult, isSuccess, info, code)
};

struct QELRealNameInfo {
    String id_card_no;
    int32_t age_gate = 0;
    bool is_had_auth = false;
    String real_name;
    bool is_first_login_app = false;
    bool is_can_play = false;
    int32_t age = 0;
    QEL_RECORD(QELRealNameInfo, id_card_no, age_gate, is_had_auth, real_name, is_first_login_app, is_can_play, age)
};

struct QELRealNameResult {
    bool isSuccess = false;
    std::shared_ptr<QELRealNameInfo> info;
    String data;
    QEL_RECORD(QELRealNameResult, isSuccess, info, data)
};

struct QELDeletionResult {
    String userId;
    QEL_RECORD(QELDeletionResult, userId)
};

// ---- requests ----

struct QELPayInfo {
    String recharge_id;
    String item_name;
    String pay_channel;
    int32_t amount = 0;
    String exchange_item;
    int32_t exchange_item_price = 0;
    String exchange_item_id;
    bool newbie = false;
    String open_scenes;
    String buy_scenes;
    String recharge_reason;
    String currency;
    bool isNeedPayView = false;
    bool mall_auto_exchange = false;
    String inapp_spm;
    int32_t mall_item_id = 0;
    int32_t aristocrat_scheme_id = 0;
    String coupon_id;
    String lottery_id;
    bool auto_exchange_check = false;
    int32_t save_box_aristocrat_scheme_id = 0;
    QEL_RECORD(QELPayInfo, recharge_id, item_name, pay_channel, amount, exchange_item, exchange_item_price,
               exchange_item_id, newbie, open_scenes, buy_scenes, recharge_reason, currency, isNeedPayView,
               mall_auto_exchange, inapp_spm, mall_item_id, aristocrat_scheme_id, coupon_id, lottery_id,
               auto_exchange_check, save_box_aristocrat_scheme_id)
};

}  // namespace Qel

namespace Ombrix {

using Platform::String;

struct OmbrixLogEventInfo {
    String ombrixName;  // the analytics service the event is meant for
    String eventType;
    String eventParam;
    QEL_RECORD(OmbrixLogEventInfo, ombrixName, eventType, eventParam)
};

struct OmbrixUserInfo {
    String userId;
    String clickView;
    String channel;
    String userName;
    int64_t appId = 0;
    QEL_RECORD(OmbrixUserInfo, userId, clickView, channel, userName, appId)
};

// Declares no fields; game code derives its advert parameters from it
// (QEL_RECORD_DERIVED), and they are sent by their run-time type.
struct OmbrixADSInfo : Platform::Json::JsonRecord {
    QEL_RECORD(OmbrixADSInfo)
};

// Marks the records game code passes to OmbrixBridge::RemoteConfig; they are
// sent by their run-time type.
struct IOmbrixRemoteConfig : Platform::Json::JsonRecord {};

}  // namespace Ombrix
