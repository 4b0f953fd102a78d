/*
 * Answers sign-ins from a queue of scripted outcomes, first in first out, and records which
 * platforms were asked or cancelled.
 */
#include "support/FakeSocialClient.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

FakeSocialClient::FakeSocialClient() = default;
FakeSocialClient::~FakeSocialClient() = default;

void FakeSocialClient::scriptSuccess(const UserInfo &info)
{
    m_script.push_back({Outcome::Success, info});
}

void FakeSocialClient::scriptFailure()
{
    m_script.push_back({Outcome::Failure, {}});
}

void FakeSocialClient::scriptCancel()
{
    m_script.push_back({Outcome::Cancelled, {}});
}

void FakeSocialClient::getUserInfo(Platform platform, UserInfoHandler handler)
{
    asked.append(platform);
    if (m_script.empty()) {
        // The request is still recorded in asked, but the handler is never called.
        ADD_FAILURE() << "social sign-in asked without a scripted answer";
        return;
    }
    const Answer answer = m_script.front();
    m_script.pop_front();
    // A zero-delay timer on the application object delivers the answer on a later event loop turn,
    // so the handler never runs inside getUserInfo.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [handler = std::move(handler), answer] { handler(answer.outcome, answer.info); });
}

void FakeSocialClient::cancelAuthorization(Platform platform)
{
    cancelled.append(platform);
}
