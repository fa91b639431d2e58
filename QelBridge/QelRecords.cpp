#include "QelBridge/QelRecords.h"

#include <string>

namespace Qel {

String OmbrixADSResult::ToString() const {
    return String("code:") + String(std::to_string(code)) + String(",msg:") + (msg.IsNull() ? String("") : msg) +
           String(",data:") + (data.IsNull() ? String("") : data);
}

String QELOAuthTokenInfo::ToString() const {
    auto text = [](const String& s) { return s.IsNull() ? String("") : s; };
    return String("nick_name: ") + text(nick_name) + String(", user_id: ") + String(std::to_string(user_id)) +
           String(", oauth_token: ***, oauth_token_expire_time: ") + text(oauth_token_expire_time) +
           String(", oauth_token_expire: ") + text(oauth_token_expire);
}

}  // namespace Qel
